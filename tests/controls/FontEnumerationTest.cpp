/*
 * Checks the font family filter and the EnumFontsW call that reports fonts to a callback. The
 * filter test feeds hand-made descriptions, so it does not depend on what is installed; the
 * enumeration tests read the real font set and name the faces they need. The callbacks capture
 * nothing, so each gets its map, vector or counter through the LPARAM, which points at a local of
 * the function making the call.
 */
#include "controls/FontFamilyFilter.h"
#include "platform/base/CString.h"
#include "platform/ui/FontEnumeration.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

struct Reported {
    LOGFONTW font;
    DWORD type = 0;
};

std::map<std::u16string, Reported> EnumerateAll()
{
    std::map<std::u16string, Reported> fonts;
    EnumFontsW(
        nullptr, nullptr,
        [](const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM data) {
            auto& into = *reinterpret_cast<std::map<std::u16string, Reported>*>(data);
            // The description is copied out of the callback's pointer, so it stays usable after
            // the callback returns. emplace keeps the first report of a face name and drops later
            // ones.
            into.emplace(font->lfFaceName, Reported{*font, type});
            // Nonzero asks for the next font; zero would end the enumeration here.
            return 1;
        },
        reinterpret_cast<LPARAM>(&fonts));
    return fonts;
}

LOGFONTW Face(const char16_t* name, BYTE charset = ANSI_CHARSET)
{
    LOGFONTW font;
    font.lfCharSet = charset;
    std::u16string_view(name).copy(font.lfFaceName, LF_FACESIZE - 1);
    return font;
}

}  // namespace

TEST(FontFamilyFilter, OffersOnlyPlainTrueTypeFaces)
{
    struct Case {
        const char16_t* face;
        BYTE charset;
        DWORD type;
        bool listed;
    };
    // '@' counts only as the first character, so "Tahoma@" is listed. The TrueType bit is not
    // enough by itself: with the device bit added "Printer Font" is refused, and so is type 0.
    const Case cases[] = {
        {u"DejaVu Sans", ANSI_CHARSET, TRUETYPE_FONTTYPE, true},
        {u"DejaVu Sans", DEFAULT_CHARSET, TRUETYPE_FONTTYPE, true},
        {u"Marlett", SYMBOL_CHARSET, TRUETYPE_FONTTYPE, false},
        {u"@MS Gothic", ANSI_CHARSET, TRUETYPE_FONTTYPE, false},
        {u"Tahoma@", ANSI_CHARSET, TRUETYPE_FONTTYPE, true},
        {u"System", ANSI_CHARSET, RASTER_FONTTYPE, false},
        {u"Printer Font", ANSI_CHARSET, TRUETYPE_FONTTYPE | DEVICE_FONTTYPE, false},
        {u"Modern", ANSI_CHARSET, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsListedFontFamily(Face(c.face, c.charset), c.type), c.listed) << CString(c.face).ToUtf8();
}

TEST(FontEnumeration, TellsTheInstalledFontsApart)
{
    const auto fonts = EnumerateAll();
    // A fatal check, since fonts.at() further down throws for an absent name.
    ASSERT_TRUE(fonts.count(u"DejaVu Sans")) << "no DejaVu Sans: is fonts-dejavu-core installed?";
    struct Case {
        const char16_t* face;
        DWORD type;
        BYTE charset;
    };
    const Case cases[] = {
        {u"DejaVu Sans", TRUETYPE_FONTTYPE, ANSI_CHARSET},
        {u"Liberation Serif", TRUETYPE_FONTTYPE, ANSI_CHARSET},
        {u"Marlett", TRUETYPE_FONTTYPE, SYMBOL_CHARSET},
        {u"Wingdings", TRUETYPE_FONTTYPE, SYMBOL_CHARSET},
        // Bitmap strikes in a TrueType file: the classic raster fonts.
        {u"MS Sans Serif", RASTER_FONTTYPE, ANSI_CHARSET},
        {u"@Tahoma Vertical", TRUETYPE_FONTTYPE, ANSI_CHARSET},
    };
    for (const Case& c : cases) {
        const auto found = fonts.find(c.face);
        ASSERT_NE(found, fonts.end()) << CString(c.face).ToUtf8() << " was not enumerated";
        EXPECT_EQ(found->second.type, c.type) << CString(c.face).ToUtf8();
        EXPECT_EQ(found->second.font.lfCharSet, c.charset) << CString(c.face).ToUtf8();
    }
    // One font per typeface, and it is the upright regular style.
    const LOGFONTW& sans = fonts.at(u"DejaVu Sans").font;
    EXPECT_EQ(sans.lfItalic, 0);
    EXPECT_EQ(sans.lfWeight, FW_NORMAL);
}

TEST(FontEnumeration, StopsWhenTheCallbackSaysSo)
{
    int calls = 0;
    // The result is the callback's last return value, 0 here, and a count of 1 shows that no font
    // was reported after it.
    const int result = EnumFontsW(
        nullptr, nullptr, [](const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM data) {
            ++*reinterpret_cast<int*>(data);
            return 0;
        },
        reinterpret_cast<LPARAM>(&calls));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(calls, 1);
}

TEST(FontEnumeration, ListsEveryStyleOfANamedFace)
{
    std::vector<LOGFONTW> styles;
    EnumFontsW(
        nullptr, u"DejaVu Sans",
        [](const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM data) {
            reinterpret_cast<std::vector<LOGFONTW>*>(data)->push_back(*font);
            return 1;
        },
        reinterpret_cast<LPARAM>(&styles));
    // Naming a face asks for its styles one by one, so at least two must arrive, and one of them
    // must have weight 700 or more.
    ASSERT_GE(styles.size(), 2u);
    bool bold = false;
    for (const LOGFONTW& f : styles) {
        EXPECT_EQ(std::u16string(f.lfFaceName), u"DejaVu Sans");
        bold = bold || f.lfWeight >= FW_BOLD;
    }
    EXPECT_TRUE(bold);
}
