// Field extraction from any event record: the first unit of the input is the separator, the rest
// the record. The fields ExtractField gives join back into the record, each reports whether the
// record holds its separator, and SplitEventRecord gives the same first eight fields.

#include "output/EventRecord.h"
#include "fuzz/FuzzInput.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CString input = fuzz::Utf16Text(data, size);
    if (input.IsEmpty())
        return 0;
    const char16_t separator = input[0];
    const CString record = input.Mid(1);
    const int separators = static_cast<int>(std::count(record.str().begin(), record.str().end(), separator));

    const EventFields split = SplitEventRecord(record, separator);
    CString joined;
    for (int index = 0; index <= separators + 1; ++index) {
        bool present = false;
        const CString field = ExtractField(record, index, separator, present);
        if (present != (index <= separators))
            fuzz::Fail("present does not match the separators the record holds");
        if (!present && !field.IsEmpty())
            fuzz::Fail("a missing field is not empty");
        if (index < 8 && field.view() != split[static_cast<std::size_t>(index)])
            fuzz::Fail("SplitEventRecord differs from ExtractField");
        if (field.Find(separator) >= 0)
            fuzz::Fail("a field holds the separator");
        if (present)
            joined += (index > 0 ? CString(separator) : CString()) + field;
    }
    if (joined != record)
        fuzz::Fail("the fields do not join back into the record");
    return 0;
}
