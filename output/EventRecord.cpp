/*
 * Takes event records apart at their separator character. ExtractField skips index separators and
 * copies one field out, while SplitEventRecord walks the record once and returns views, so its
 * text must outlive the result. A null text counts as an empty record.
 */
#include "output/EventRecord.h"

#include <string_view>

CString ExtractField(LPCWSTR text, int index, char16_t separator, bool& present)
{
    const std::u16string_view record = text ? std::u16string_view(text) : std::u16string_view();
    std::size_t start = 0;
    for (int k = 0; k < index; ++k) {
        const std::size_t at = record.find(separator, start);
        if (at == std::u16string_view::npos) {
            present = false;
            return {};
        }
        start = at + 1;
    }
    // An empty field still counts as present: in "a;;b" with ';' index 1 is there but empty, while
    // index 3 is missing.
    present = true;
    const std::size_t end = record.find(separator, start);
    return CString(record.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start));
}

CString ExtractField(LPCWSTR text, int index, char16_t separator)
{
    bool present = false;
    return ExtractField(text, index, separator, present);
}

EventFields SplitEventRecord(LPCWSTR text, char16_t separator)
{
    const std::u16string_view record = text ? std::u16string_view(text) : std::u16string_view();
    EventFields fields;
    std::size_t start = 0;
    for (std::u16string_view& field : fields) {
        const std::size_t end = record.find(separator, start);
        field = record.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start);
        // The fields not reached keep their initial empty views.
        if (end == std::u16string_view::npos)
            break;
        start = end + 1;
    }
    return fields;
}
