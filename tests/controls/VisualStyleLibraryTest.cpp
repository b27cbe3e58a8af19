/*
 * Loads the theme library at run time and tests it through looked-up function pointers. The
 * fixture loads the library and looks up five functions before each test, and frees it afterwards.
 * The tests follow a theme handle from opening to closing, watching the library's count of open
 * themes, and check what is refused.
 */
#include "platform/base/CString.h"
#include "platform/system/ModuleLoader.h"
#include "platform/uxtheme/UxTheme.h"

#include <gtest/gtest.h>

namespace {

// The library as a program binds it: by file name, function by function.
class VisualStyleLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        library = AfxLoadLibrary(CString::FromUtf8(DOCKET_UXTHEME_PATH));
        ASSERT_NE(library, nullptr) << AfxGetLoadError().ToUtf8();
        open = reinterpret_cast<PFN_OpenThemeData>(AfxGetProcAddress(library, "OpenThemeData"));
        close = reinterpret_cast<PFN_CloseThemeData>(AfxGetProcAddress(library, "CloseThemeData"));
        draw = reinterpret_cast<PFN_DrawThemeBackground>(AfxGetProcAddress(library, "DrawThemeBackground"));
        themed = reinterpret_cast<PFN_IsAppThemed>(AfxGetProcAddress(library, "IsAppThemed"));
        count = reinterpret_cast<PFN_GetOpenThemeCount>(AfxGetProcAddress(library, "GetOpenThemeCount"));
        // A missing function ends SetUp with a fatal failure, so GoogleTest skips the test body
        // and no null pointer is called.
        ASSERT_TRUE(open && close && draw && themed && count);
    }
    void TearDown() override { AfxFreeLibrary(library); }

    HMODULE library = nullptr;
    PFN_OpenThemeData open = nullptr;
    PFN_CloseThemeData close = nullptr;
    PFN_DrawThemeBackground draw = nullptr;
    PFN_IsAppThemed themed = nullptr;
    PFN_GetOpenThemeCount count = nullptr;
};

}  // namespace

TEST_F(VisualStyleLibrary, OpensThemesForKnownClassesInAnyLetterCase)
{
    // Later counts are compared with this one, so themes that are already open don't matter.
    const int before = count();
    HTHEME combo = open(nullptr, u"combobox");
    // A class list is separated by semicolons: the unknown first name is passed over and Button
    // gives the theme.
    HTHEME listed = open(nullptr, u"NoSuchClass; Button");
    EXPECT_NE(combo, nullptr);
    EXPECT_NE(listed, nullptr);
    EXPECT_EQ(open(nullptr, u"NoSuchClass"), nullptr);
    EXPECT_EQ(open(nullptr, nullptr), nullptr);
    // The two failed opens must not count, so four calls add just 2.
    EXPECT_EQ(count(), before + 2);
    EXPECT_EQ(close(combo), S_OK);
    EXPECT_EQ(close(listed), S_OK);
    EXPECT_EQ(count(), before);
}

TEST_F(VisualStyleLibrary, RefusesHandlesItDidNotHandOut)
{
    HTHEME theme = open(nullptr, u"COMBOBOX");
    ASSERT_EQ(close(theme), S_OK);
    EXPECT_EQ(close(theme), E_HANDLE);
    EXPECT_EQ(close(nullptr), E_HANDLE);
    const RECT r{0, 0, 17, 17};
    // The handle is already closed, and that must be the error reported even though the device
    // context is null too.
    EXPECT_EQ(draw(theme, nullptr, CP_DROPDOWNBUTTON, CBXS_NORMAL, &r, &r), E_HANDLE);
}

TEST_F(VisualStyleLibrary, NoVisualStylesWithoutAnApplication)
{
    // This program runs no Qt application, so nothing is drawn with a style.
    EXPECT_FALSE(themed());
}
