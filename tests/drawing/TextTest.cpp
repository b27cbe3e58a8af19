// Text: measuring, the DrawText formats, and that a real font draws it.

#include "Canvas.h"

#include "platform/ui/CFont.h"
#include "platform/ui/QtBridge.h"

#include <QFontInfo>
#include <QFontMetrics>

namespace {

// Gives each test its own CFont built from the description of the stock dialog font. As a fixture
// member it outlives the canvases that the tests create and select it into.
class Text : public ::testing::Test {
protected:
    void SetUp() override
    {
        LOGFONT log;
        // The assertion stops the set-up on a failed read, so no font is created from a
        // description that was not filled in.
        ASSERT_EQ(::GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof log, &log), static_cast<int>(sizeof log));
        ASSERT_TRUE(font.CreateFontIndirect(&log));
    }
    CFont font;
};

constexpr UINT kCaption = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;

TEST_F(Text, TheDialogFontIsARealFontThatHasTheGlyphs)
{
    const QFont qfont = QtBridge::FontOf(font);
    // QFontInfo reports the font that was actually matched, not the requested name, so a missing
    // substitute shows up here.
    const QFontInfo info(qfont);
    EXPECT_TRUE(info.family() == "Liberation Sans" || info.family() == "DejaVu Sans") << info.family().toStdString();
    const QFontMetrics metrics(qfont);
    for (const char16_t ch : std::u16string_view(u"Docket.&"))
        EXPECT_TRUE(metrics.inFont(QChar(ch))) << static_cast<int>(ch);
}

TEST_F(Text, TheCaptionFormatHasItsClassicValue)
{
    // 1 for centre, 4 for vertical centre, 32 for single line and 32768 for the end ellipsis add
    // up to 32805.
    EXPECT_EQ(kCaption, 32805u);
}

TEST_F(Text, CalcRectMeasuresLikeGetTextExtentAndDrawsNothing)
{
    Canvas canvas(100, 30);
    canvas.dc.SelectObject(&font);
    const CSize extent = canvas.dc.GetTextExtent(u"Docket", 6);
    EXPECT_GT(extent.cx, 20);
    EXPECT_GT(extent.cy, 8);
    // DT_CALCRECT keeps the left and top and rewrites the right and bottom, so the rectangle
    // starts out too small on purpose and away from the origin.
    CRect rect(5, 5, 6, 6);
    const int height = canvas.dc.DrawText(u"Docket", -1, &rect, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(rect, CRect(5, 5, 5 + extent.cx, 5 + extent.cy));
    EXPECT_EQ(height, extent.cy);
    EXPECT_EQ(canvas.inkRows(), std::make_pair(-1, -1));

    // '&' marks a mnemonic and takes no room; "&&" is one ampersand.
    CRect prefixed(0, 0, 1, 1);
    canvas.dc.DrawText(u"&Docket", -1, &prefixed, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(prefixed.Width(), extent.cx);
    CRect plain(0, 0, 1, 1);
    // With DT_NOPREFIX the '&' is an ordinary character and is measured with the rest, which makes
    // the text wider.
    canvas.dc.DrawText(u"&Docket", -1, &plain, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    EXPECT_GT(plain.Width(), extent.cx);
}

TEST_F(Text, AlignmentPlacesTheTextLeftCentredOrRight)
{
    struct Case {
        UINT format;
        const char* name;
    };
    const int width = 120;
    int inkWidth = 0;
    std::vector<std::pair<int, int>> columns;
    for (const Case& c : {Case{DT_LEFT, "left"}, Case{DT_CENTER, "centre"}, Case{DT_RIGHT, "right"}}) {
        Canvas canvas(width, 20);
        canvas.dc.SelectObject(&font);
        CRect rect(0, 0, width, 20);
        canvas.dc.DrawText(u"Docket", -1, &rect, c.format | DT_SINGLELINE);
        columns.push_back(canvas.inkColumns());
        // Stops at a blank picture, whose -1 would otherwise slip through the upper limit on the
        // left-aligned column below.
        ASSERT_GE(columns.back().first, 0) << c.name << ": nothing drawn";
        inkWidth = columns.back().second - columns.back().first;
    }
    // Glyphs keep a little empty space at their sides, so the ink need not touch the edge; a few
    // pixels are allowed.
    EXPECT_LE(columns[0].first, 2);
    EXPECT_GE(columns[2].second, width - 3);
    const int leftGap = columns[1].first;
    // The last column is width - 1 = 119, so this counts the empty columns to the right of the
    // ink, as leftGap does on the left.
    const int rightGap = width - 1 - columns[1].second;
    EXPECT_LE(std::abs(leftGap - rightGap), 3) << "centred text sits " << leftGap << " | " << rightGap;
    EXPECT_GT(inkWidth, 20);
}

TEST_F(Text, CaptionInANarrowRectangleIsCutWithAnEllipsisOnOneCentredLine)
{
    Canvas wide(120, 40);
    wide.dc.SelectObject(&font);
    CRect all(0, 0, 120, 40);
    wide.dc.DrawText(u"Docket", -1, &all, kCaption);
    const auto wideRows = wide.inkRows();

    Canvas narrow(30, 40);
    narrow.dc.SelectObject(&font);
    CRect rect(0, 0, 30, 40);
    narrow.dc.DrawText(u"Docket", -1, &rect, kCaption);
    const auto rows = narrow.inkRows();
    const auto columns = narrow.inkColumns();
    ASSERT_GE(rows.first, 0) << "nothing drawn";
    // One line, at the same height as the uncut caption, centred in the rectangle.
    EXPECT_EQ(rows, wideRows);
    // Compares the empty rows above and below the ink. The slack is needed because the line is
    // centred by its full height, while the letters fill only part of it.
    EXPECT_LE(std::abs(rows.first - (40 - 1 - rows.second)), 4) << narrow.sketch();
    EXPECT_LE(columns.second, 29);
    // The dots at the end of the line: three separate blobs on the baseline, right of the letters.
    int blobs = 0;
    bool inBlob = false;
    // Walks from the right end to the left and counts each step from background into ink as a new
    // blob. It stops at three, so the letters further left do not add to the count.
    for (int x = columns.second; x >= columns.first && blobs < 3; --x) {
        // Only the lowest two ink rows are looked at; no letter in the text reaches below the
        // baseline, so the dots sit there.
        const bool ink = !narrow.isBackground(x, rows.second) || !narrow.isBackground(x, rows.second - 1);
        if (ink && !inBlob)
            ++blobs;
        inBlob = ink;
    }
    EXPECT_EQ(blobs, 3) << narrow.sketch();
}

TEST_F(Text, OpaqueModeFillsBehindTheTextAndTransparentLeavesTheBackground)
{
    Canvas canvas(80, 20);
    canvas.dc.SelectObject(&font);
    canvas.dc.SetBkColor(RGB(0, 255, 0));
    CRect rect(0, 0, 80, 20);
    canvas.dc.DrawText(u"Docket", -1, &rect, DT_SINGLELINE);
    // (1, 1) lies within the text's box but not on a letter, so it shows the background colour of
    // the opaque mode.
    EXPECT_EQ(canvas.at(1, 1), RGB(0, 255, 0));
    // Clears the green left by the first drawing; otherwise (1, 1) would stay green in transparent
    // mode too.
    canvas.dc.FillSolidRect(&rect, RGB(255, 255, 255));
    canvas.dc.SetBkMode(TRANSPARENT);
    canvas.dc.SetTextColor(RGB(255, 0, 0));
    canvas.dc.DrawText(u"Docket", -1, &rect, DT_SINGLELINE);
    EXPECT_EQ(canvas.at(1, 1), RGB(255, 255, 255));
    bool red = false;
    for (int x = 0; x < 80 && !red; ++x) {
        // Asks for strong red with little green, because a smoothed edge pixel is a mix with white
        // and white itself has full red.
        for (int y = 0; y < 20 && !red; ++y)
            red = GetRValue(canvas.at(x, y)) > 200 && GetGValue(canvas.at(x, y)) < 80;  // edges are smoothed
    }
    EXPECT_TRUE(red) << "the text colour is not used";
}

TEST_F(Text, WordBreakWrapsLinesAndCalcRectCountsThem)
{
    Canvas canvas(60, 60);
    canvas.dc.SelectObject(&font);
    const CSize line = canvas.dc.GetTextExtent(u"x", 1);
    CRect rect(0, 0, 60, 60);
    const int height = canvas.dc.DrawText(u"one two three four", -1, &rect, DT_WORDBREAK | DT_CALCRECT);
    // The text does not fit into 60 pixels, so it takes two lines or more; the exact number
    // depends on the font and is left open.
    EXPECT_GE(height, 2 * line.cy);
    EXPECT_LE(rect.Width(), 60);
    CRect lines(0, 0, 200, 60);
    // "\r\n" counts as one break and a lone "\n" as another, so the text has three lines even
    // without DT_WORDBREAK.
    EXPECT_EQ(canvas.dc.DrawText(u"a\r\nb\nc", -1, &lines, DT_CALCRECT), 3 * line.cy);
}

}  // namespace
