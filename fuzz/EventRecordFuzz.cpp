// Field extraction from any event record: the first unit of the input is the separator, the rest
// the record. The fields ExtractField gives are the record's pieces between separators, each
// reports whether the record holds its separator, and SplitEventRecord gives the same first eight
// fields.

#include "output/EventRecord.h"
#include "fuzz/FuzzInput.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

// ExtractField seeks its field from the record's start: the eight fields a record is read by,
// the two after them and the last two are asked for; every other index takes the same path, and
// asking for each made a run quadratic in the number of separators.
constexpr int kLeadingFields = 10;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CString input = fuzz::Utf16Text(data, size);
    if (input.IsEmpty())
        return 0;
    const char16_t separator = input[0];
    const CString record = input.Mid(1);

    // The record's pieces, cut once from start to end.
    const std::u16string_view text = record.view();
    std::vector<std::u16string_view> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start));
        if (end == std::u16string_view::npos)
            break;
        start = end + 1;
    }
    const int separators = static_cast<int>(pieces.size()) - 1;

    const EventFields split = SplitEventRecord(record, separator);
    std::vector<int> indices;
    for (int index = 0; index < kLeadingFields && index <= separators + 1; ++index)
        indices.push_back(index);
    for (int index = std::max(kLeadingFields, separators - 1); index <= separators + 1; ++index)
        indices.push_back(index);
    for (const int index : indices) {
        bool present = false;
        const CString field = ExtractField(record, index, separator, present);
        if (present != (index <= separators))
            fuzz::Fail("present does not match the separators the record holds");
        if (!present && !field.IsEmpty())
            fuzz::Fail("a missing field is not empty");
        if (present && field.view() != pieces[static_cast<std::size_t>(index)])
            fuzz::Fail("a field is not the record's piece between its separators");
        if (index < 8 && field.view() != split[static_cast<std::size_t>(index)])
            fuzz::Fail("SplitEventRecord differs from ExtractField");
        if (field.Find(separator) >= 0)
            fuzz::Fail("a field holds the separator");
    }
    return 0;
}
