// Colour texts and values from any bytes: parsing never fails, formatting always gives '#' and six
// upper-case hexadecimal digits, a formatted colour parses back to itself, and the derived shade
// is a colour value again.

#include "output/ColorFunctions.h"
#include "fuzz/FuzzInput.h"

#include <cstring>

namespace {

bool isColorText(const CString& text)
{
    if (text.GetLength() != 7 || text[0] != u'#')
        return false;
    for (int i = 1; i < 7; ++i) {
        const char16_t c = text[i];
        if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F')))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CString text = fuzz::Utf16Text(data, size);
    const COLORREF parsed = ParseColor(text);
    if (text.Find(u'#') < 0 && parsed != 0xFFFFFFFF)
        fuzz::Fail("a text without '#' gives a colour");
    if (!isColorText(FormatColor(parsed)))
        fuzz::Fail("a formatted colour is not '#RRGGBB'");

    if (size < 12)
        return 0;
    COLORREF value = 0;
    std::memcpy(&value, data, 4);
    if (ParseColor(FormatColor(value)) != (value & 0xFFFFFF))
        fuzz::Fail("a formatted colour does not parse back");
    double amount = 0;
    std::memcpy(&amount, data + 4, 8);
    if (!(amount >= 0 && amount <= 1))
        return 0;
    if ((ShadeColor(value & 0xFFFFFF, amount) & 0xFF000000) != 0)
        fuzz::Fail("a shade is not a colour value");
    return 0;
}
