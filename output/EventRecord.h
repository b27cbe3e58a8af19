#pragma once
// An event record: eight fields (title, date, starttime, enddate, endtime, color, url,
// description) joined by one separator character, with no quoting or escaping.

#include "platform/base/CString.h"

#include <array>
#include <string_view>

// Field index within an event record.
enum EventField : int {
    kFieldTitle = 0,
    kFieldDate = 1,
    kFieldStartTime = 2,
    kFieldEndDate = 3,
    kFieldEndTime = 4,
    kFieldColor = 5,
    kFieldUrl = 6,
    kFieldDescription = 7,
};

// Field `index` of text (which ends at its first NUL); `present` tells whether the text holds at
// least `index` separators.
CString ExtractField(LPCWSTR text, int index, char16_t separator, bool& present);

// The same, dropping the report.
CString ExtractField(LPCWSTR text, int index, char16_t separator);

// All eight fields of a record at once, as views into text (which ends at its first NUL): the
// fields that ExtractField gives for the indexes 0 to 7, missing ones empty, later ones ignored.
using EventFields = std::array<std::u16string_view, 8>;
EventFields SplitEventRecord(LPCWSTR text, char16_t separator);
