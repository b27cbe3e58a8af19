// System colours, metrics and the resolution they follow.

#include "platform/ui/SystemMetrics.h"
#include "tests/support/PrivateSession.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Tests here change the forced resolution and the environment, both shared by the whole process.
// The fixture undoes the two after each test, so every test starts from the screen's own
// resolution whatever the order.
class SystemMetrics : public ::testing::Test {
protected:
    void TearDown() override
    {
        AfxSetScreenDpi(0);
        unsetenv("DOCKET_DPI");
    }
};

TEST_F(SystemMetrics, ClassicMetricsAt96DpiGrowWithTheResolution)
{
    struct Case {
        int index;
        int at96;
        int at120;
    };
    // The 120 dpi column equals the 96 dpi one times 1.25 with the fraction dropped: 17 gives
    // 21.25 and so 21, 19 gives 23.75 and so 23, and an edge of 2 stays 2.
    const Case cases[] = {
        {SM_CXEDGE, 2, 2},      {SM_CYEDGE, 2, 2},       {SM_CXHTHUMB, 17, 21}, {SM_CYVTHUMB, 17, 21},
        {SM_CXVSCROLL, 17, 21}, {SM_CXBORDER, 1, 1},     {SM_CXICON, 32, 40},   {SM_CXSMICON, 16, 20},
        {SM_CYCAPTION, 19, 23}, {SM_CXFRAME, 4, 5},
    };
    AfxSetScreenDpi(96);
    for (const Case& c : cases)
        EXPECT_EQ(GetSystemMetrics(c.index), c.at96) << "index " << c.index;
    AfxSetScreenDpi(120);
    for (const Case& c : cases)
        EXPECT_EQ(GetSystemMetrics(c.index), c.at120) << "index " << c.index;
    EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSX), 120);
    EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), 120);
    // An unknown index yields 0 and no other sign of an error.
    EXPECT_EQ(GetSystemMetrics(999), 0);
}

TEST_F(SystemMetrics, TheEnvironmentForcesTheResolutionUnlessTheSetterDid)
{
    setenv("DOCKET_DPI", "144", 1);
    EXPECT_EQ(AfxGetScreenDpi(), 144);
    // 17 * 144 / 96 is 25.5, and the metric is 25.
    EXPECT_EQ(GetSystemMetrics(SM_CXHTHUMB), 25);
    AfxSetScreenDpi(96);
    EXPECT_EQ(AfxGetScreenDpi(), 96);
    // The setter outranks the variable, so it has to be cleared before the next value can be seen
    // at all.
    AfxSetScreenDpi(0);
    setenv("DOCKET_DPI", "not a number", 1);
    EXPECT_EQ(AfxGetScreenDpi(), 96) << "the offscreen screen's resolution";
}

TEST_F(SystemMetrics, ScreenSizeComesFromThePrimaryScreen)
{
    // tests/offscreen.json gives the screen 1280 × 1024 pixels.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
    // A null context stands for the screen, so it must agree with the system metric.
    EXPECT_EQ(GetDeviceCaps(nullptr, HORZRES), 1280);
}

TEST_F(SystemMetrics, SystemColoursHaveTheClassicScheme)
{
    struct Case {
        int index;
        COLORREF color;
    };
    const Case cases[] = {
        {COLOR_BTNFACE, RGB(212, 208, 200)},   {COLOR_3DFACE, RGB(212, 208, 200)},
        {COLOR_WINDOW, RGB(255, 255, 255)},    {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
        {COLOR_HIGHLIGHT, RGB(10, 36, 106)},   {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
        {COLOR_3DSHADOW, RGB(128, 128, 128)},  {COLOR_3DHILIGHT, RGB(255, 255, 255)},
        {COLOR_GRAYTEXT, RGB(128, 128, 128)},  {COLOR_3DDKSHADOW, RGB(64, 64, 64)},
        {COLOR_INFOBK, RGB(255, 255, 225)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetSysColor(c.index), c.color) << "index " << c.index;
    // The 0 for a bad index is also the value of black, so a caller cannot tell it from a valid
    // colour such as COLOR_WINDOWTEXT.
    EXPECT_EQ(GetSysColor(-1), 0u);
    LOGBRUSH log;
    ASSERT_TRUE(::GetObject(GetSysColorBrush(COLOR_BTNFACE), sizeof log, &log));
    EXPECT_EQ(log.lbColor, GetSysColor(COLOR_BTNFACE));
}

TEST_F(SystemMetrics, MulDivRoundsHalvesAwayFromZero)
{
    // 768 / 72 is 10.67 and gives 11; 960 / 72 below is 13.33 and gives 13.
    EXPECT_EQ(MulDiv(8, 96, 72), 11);
    EXPECT_EQ(MulDiv(8, 120, 72), 13);
    // Both signs of -1.5 are covered, a negative factor here and a negative divisor below; each
    // goes to -2, not -1. A zero divisor yields -1.
    EXPECT_EQ(MulDiv(-3, 1, 2), -2);
    EXPECT_EQ(MulDiv(3, 1, -2), -2);
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

TEST_F(SystemMetrics, NonClientMetricsGiveTheMessageFont)
{
    NONCLIENTMETRICS metrics;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    EXPECT_EQ(metrics.lfMessageFont.lfHeight, -11);
    // cbSize tells the callee which layout the caller has, so a value that fits no layout is
    // refused even though the size argument is right.
    metrics.cbSize = 12;
    EXPECT_FALSE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
}

}  // namespace
