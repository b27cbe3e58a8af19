#include "controls/FontFamilyCombo.h"
#include "platform/base/CString.h"
#include "platform/ui/CommCtrl.h"
#include "tests/controls/ControlsUi.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace controlstest;

namespace {

// The Style page's family list: a sorted drop-down list whose template adds one empty entry.
class FontFamilyComboTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(frame.CreateFrame(50, 50, 300, 200));
        HWND list = CreateWindowExW(0, u"COMBOBOX", u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_SORT,
                                    10, 10, 200, 150, frame.GetSafeHwnd(), 5043, nullptr);
        ASSERT_NE(list, nullptr);
        SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u""));
        ASSERT_TRUE(combo.SubclassWindow(list));
    }
    void TearDown() override
    {
        combo.DestroyWindow();
        frame.DestroyWindow();
        Pump();
    }

    std::set<std::u16string> Entries() const
    {
        std::set<std::u16string> names;
        for (int i = 0; i < combo.GetCount(); ++i) {
            CString text;
            combo.GetLBText(i, text);
            names.insert(text.str());
        }
        return names;
    }

    CRecordingFrame frame;
    CFontFamilyCombo combo;
};

}  // namespace

TEST_F(FontFamilyComboTest, ListsTheInstalledTrueTypeFamiliesOnly)
{
    const std::set<std::u16string> names = Entries();
    for (const char16_t* listed : {u"DejaVu Sans", u"DejaVu Serif", u"Liberation Sans", u"Tahoma", u"Symbol"})
        EXPECT_TRUE(names.count(listed)) << CString(listed).ToUtf8() << " is missing";
    // Symbol character set, vertical-writing face, raster fonts.
    for (const char16_t* left : {u"Marlett", u"Wingdings", u"Webdings", u"@Tahoma Vertical", u"MS Sans Serif", u"System"})
        EXPECT_FALSE(names.count(left)) << CString(left).ToUtf8() << " should not be listed";
    // Each family once.
    EXPECT_EQ(static_cast<int>(names.size()), combo.GetCount());
}

TEST_F(FontFamilyComboTest, EachAddedEntryCarriesItsFontDescription)
{
    // The sorted list puts the template's empty entry first; it has no description.
    CString first;
    combo.GetLBText(0, first);
    EXPECT_TRUE(first.IsEmpty());
    EXPECT_EQ(combo.GetFontOf(0), nullptr);
    ASSERT_GT(combo.GetCount(), 1);
    for (int i = 1; i < combo.GetCount(); ++i) {
        CString text;
        combo.GetLBText(i, text);
        const LOGFONTW* font = combo.GetFontOf(i);
        ASSERT_NE(font, nullptr) << text.ToUtf8();
        EXPECT_EQ(std::u16string(font->lfFaceName), text.str());
        EXPECT_NE(font->lfCharSet, SYMBOL_CHARSET);
    }
    static_assert(sizeof(LOGFONTW) == 92);
}

TEST_F(FontFamilyComboTest, DestroyingTheWindowFreesTheDescriptions)
{
    const int count = combo.GetCount();
    ASSERT_GT(count, 1);
    // The leak checker of the sanitized build reports any description left behind; freeing an
    // entry without one would be a wild free.
    combo.DestroyWindow();
    Pump();
    EXPECT_EQ(combo.GetSafeHwnd(), nullptr);
}

TEST_F(FontFamilyComboTest, SelectingAFamilyByPrefix)
{
    EXPECT_GE(combo.SelectString(-1, u"Liberation Ser"), 0);
    CString chosen;
    combo.GetLBText(combo.GetCurSel(), chosen);
    EXPECT_EQ(chosen, CString(u"Liberation Serif"));
}
