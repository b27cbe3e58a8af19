// Shapes, frames, copies and the state of a device context.

#include "Canvas.h"

#include "platform/ui/CBrush.h"
#include "platform/ui/CPen.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/SystemMetrics.h"

#include <QImage>
#include <QPainter>

namespace {

// Canvas starts out white as well, so filling with this colour puts a canvas back to what sketch()
// shows as all dots.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

TEST(DeviceContext, Draw3dRectPaintsOnePixelFrameWithCornersOwnedByTheBottomRightColour)
{
    Canvas canvas(8, 6);
    // The right and bottom sides are exclusive: (1, 1, 7, 5) covers columns 1 to 6 and rows 1 to
    // 4, which leaves a ring of background to show any spill.
    const CRect rect(1, 1, 7, 5);
    canvas.dc.Draw3dRect(&rect, kRed, kBlue);
    EXPECT_EQ(canvas.sketch(),
              "........\n"
              ".######.\n"
              ".#....#.\n"
              ".#....#.\n"
              ".######.\n"
              "........\n");
    // sketch() marks every foreign colour with the same '#', so which edge has which colour has to
    // be checked pixel by pixel.
    EXPECT_EQ(canvas.at(1, 1), kRed);   // top-left corner
    EXPECT_EQ(canvas.at(5, 1), kRed);   // top edge
    EXPECT_EQ(canvas.at(1, 3), kRed);   // left edge
    EXPECT_EQ(canvas.at(6, 1), kBlue);  // top-right corner belongs to the right edge
    EXPECT_EQ(canvas.at(1, 4), kBlue);  // bottom-left corner belongs to the bottom edge
    EXPECT_EQ(canvas.at(6, 4), kBlue);
}

TEST(DeviceContext, RectangleOutlinesWithThePenAndFillsWithTheBrush)
{
    Canvas canvas(6, 5);
    CPen pen(PS_SOLID, 1, kBlue);
    CBrush brush(kRed);
    CPen* oldPen = canvas.dc.SelectObject(&pen);
    CBrush* oldBrush = canvas.dc.SelectObject(&brush);
    EXPECT_TRUE(canvas.dc.Rectangle(0, 0, 5, 4));
    EXPECT_EQ(canvas.at(0, 0), kBlue);
    EXPECT_EQ(canvas.at(4, 3), kBlue);  // the outline reaches right - 1 and bottom - 1
    EXPECT_EQ(canvas.at(2, 2), kRed);
    // The rectangle ends at (4, 3), so this is the first pixel diagonally beyond its corner.
    EXPECT_TRUE(canvas.isBackground(5, 4));

    // Without an outline the fill leaves out the last column and row.
    canvas.dc.FillSolidRect(0, 0, 6, 5, kWhite);
    // The red brush stays selected, so only the pen differs between the two pictures: 5 by 4
    // pixels with an outline, 4 by 3 without.
    canvas.dc.SelectStockObject(NULL_PEN);
    canvas.dc.Rectangle(0, 0, 5, 4);
    EXPECT_EQ(canvas.sketch(),
              "####..\n"
              "####..\n"
              "####..\n"
              "......\n"
              "......\n");
    // Locals are destroyed in reverse order, brush and pen before the canvas. Putting the old
    // objects back first keeps either from being deleted while the context still has it selected.
    canvas.dc.SelectObject(oldPen);
    canvas.dc.SelectObject(oldBrush);
}

TEST(DeviceContext, FrameRectAndFillRectUseTheBrushAndTheNullBrushPaintsNothing)
{
    Canvas canvas(5, 5);
    CBrush brush(kRed);
    const CRect rect(0, 0, 5, 5);
    canvas.dc.FrameRect(&rect, &brush);
    EXPECT_EQ(canvas.sketch(), "#####\n#...#\n#...#\n#...#\n#####\n");
    // FrameRect left the inside untouched, so (2, 2) is still background here and would show any
    // paint from this fill.
    canvas.dc.FillRect(&rect, CBrush::FromHandle(GetStockObject(NULL_BRUSH)));
    EXPECT_TRUE(canvas.isBackground(2, 2));
}

TEST(DeviceContext, DrawFocusRectInvertsAlternatePixelsAndASecondCallRemovesIt)
{
    Canvas canvas(6, 4);
    const CRect rect(0, 0, 6, 4);
    canvas.dc.DrawFocusRect(&rect);
    // Along the border the pixels with an even x + y are inverted: (5, 1) and (0, 2) are, (0, 1)
    // and (5, 2) are not.
    EXPECT_EQ(canvas.sketch(), "#.#.#.\n.....#\n#.....\n.#.#.#\n");
    EXPECT_EQ(canvas.at(0, 0), RGB(0, 0, 0));
    // Inverting the same pixels twice gives back their first colour, so the second call must use
    // the same rectangle. The pair of -1 means that no pixel differs from the background.
    canvas.dc.DrawFocusRect(&rect);
    EXPECT_EQ(canvas.inkRows(), std::make_pair(-1, -1));
}

TEST(DeviceContext, BitBltCopiesBetweenMemoryContextsAndHonoursTheSourceOffset)
{
    Canvas source(4, 4);
    source.dc.SetPixel(2, 1, kRed);
    Canvas target(4, 4);
    // The copied block starts at (1, 0) in the source, so the red pixel at (2, 1) lands on (2 - 1,
    // 1 - 0) = (1, 1).
    EXPECT_TRUE(target.dc.BitBlt(0, 0, 2, 2, &source.dc, 1, 0, SRCCOPY));
    EXPECT_EQ(target.at(1, 1), kRed);
    EXPECT_EQ(target.sketch(), "....\n.#..\n....\n....\n");
    // SRCCOPY needs a source to read from, so a null one makes the call fail.
    EXPECT_FALSE(target.dc.BitBlt(0, 0, 2, 2, nullptr, 0, 0, SRCCOPY));
}

TEST(DeviceContext, SettersReturnThePreviousValues)
{
    Canvas canvas(2, 2);
    // The first call of each setter reports what the context held once Canvas was built; each
    // later call must report the value set just before it.
    EXPECT_EQ(canvas.dc.SetTextColor(kRed), RGB(0, 0, 0));
    EXPECT_EQ(canvas.dc.SetTextColor(kBlue), kRed);
    EXPECT_EQ(canvas.dc.SetBkColor(kRed), kWhite);
    EXPECT_EQ(canvas.dc.SetBkMode(TRANSPARENT), OPAQUE);
    EXPECT_EQ(canvas.dc.SetBkMode(OPAQUE), TRANSPARENT);
    EXPECT_EQ(canvas.dc.SetBkMode(7), 0);  // not a mode: refused, nothing changes
    EXPECT_EQ(canvas.dc.GetBkMode(), OPAQUE);
}

TEST(DeviceContext, SelectObjectReturnsThePreviousObjectOfTheSameKind)
{
    Canvas canvas(2, 2);
    CPen first(PS_SOLID, 1, kRed);
    CPen second(PS_SOLID, 1, kBlue);
    CPen* original = canvas.dc.SelectObject(&first);
    ASSERT_NE(original, nullptr);
    // No CPen of this test stands for the pen a new context starts with, so it is recognised by
    // its handle, the stock black pen.
    EXPECT_EQ(original->GetSafeHandle(), GetStockObject(BLACK_PEN));
    // The result is the very CPen that was selected, not just another wrapper with an equal
    // handle.
    EXPECT_EQ(canvas.dc.SelectObject(&second), &first);
    EXPECT_EQ(canvas.dc.SelectObject(original), &second);
    // The brush selected before is returned, and a new context starts with the white one, hence
    // the same handle on both sides.
    EXPECT_EQ(canvas.dc.SelectStockObject(WHITE_BRUSH)->GetSafeHandle(), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(canvas.dc.SelectStockObject(9), nullptr);
}

TEST(DeviceContext, SaveAndRestoreBringBackSelectionsColoursAndClipping)
{
    Canvas canvas(4, 4);
    CPen pen(PS_SOLID, 1, kRed);
    // Everything changed after this call is undone by RestoreDC(saved). That also takes the local
    // pen out of the context before it is destroyed.
    const int saved = canvas.dc.SaveDC();
    canvas.dc.SelectObject(&pen);
    canvas.dc.SetTextColor(kBlue);
    // The fill below asks for all 4 by 4 pixels, but only the 2 by 2 inside the clip may change.
    canvas.dc.IntersectClipRect(0, 0, 2, 2);
    canvas.dc.FillSolidRect(0, 0, 4, 4, kRed);
    EXPECT_EQ(canvas.sketch(), "##..\n##..\n....\n....\n");
    EXPECT_TRUE(canvas.dc.RestoreDC(saved));
    EXPECT_EQ(canvas.dc.GetTextColor(), RGB(0, 0, 0));
    EXPECT_EQ(canvas.dc.GetCurrentPen()->GetSafeHandle(), GetStockObject(BLACK_PEN));
    // This pixel lies outside the earlier clip, so it can turn red only if the clip is gone too.
    canvas.dc.FillSolidRect(3, 3, 1, 1, kRed);
    EXPECT_EQ(canvas.at(3, 3), kRed);
    EXPECT_FALSE(canvas.dc.RestoreDC(-1));  // nothing saved any more
}

TEST(DeviceContext, LineToLeavesOutTheEndPoint)
{
    Canvas canvas(5, 3);
    canvas.dc.MoveTo(0, 1);
    // From (0, 1) to (4, 1) columns 0 to 3 are painted. A caller who needs the last pixel has to
    // set it separately or aim one further.
    EXPECT_TRUE(canvas.dc.LineTo(4, 1));
    EXPECT_EQ(canvas.sketch(), ".....\n####.\n.....\n");
}

TEST(DeviceContext, ScrollDownFrameControlDrawsARaisedButtonWithACentredArrow)
{
    // The arrow sizes expected below belong to the metric at 96 dpi, where side is 17, so a
    // resolution forced by another test must have been reset.
    const int side = GetSystemMetrics(SM_CXHTHUMB);
    Canvas canvas(side, side);
    CRect rect(0, 0, side, side);
    ASSERT_TRUE(canvas.dc.DrawFrameControl(&rect, DFC_SCROLL, DFCS_SCROLLDOWN));
    EXPECT_EQ(canvas.at(0, 0), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(canvas.at(side - 1, side - 1), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(canvas.at(2, 2), GetSysColor(COLOR_BTNFACE));
    // The arrow: a downward triangle, widest row on top, its tip on the middle column.
    std::vector<int> widths;
    // Counts the pixels in the arrow's colour row by row and keeps only rows that have some, so
    // the list describes the shape wherever it sits vertically.
    for (int y = 0; y < side; ++y) {
        int width = 0;
        for (int x = 0; x < side; ++x)
            width += canvas.at(x, y) == GetSysColor(COLOR_BTNTEXT) ? 1 : 0;
        if (width)
            widths.push_back(width);
    }
    EXPECT_EQ(widths, (std::vector<int>{7, 5, 3, 1})) << canvas.sketch();
    EXPECT_EQ(canvas.at(side / 2, 0), GetSysColor(COLOR_3DLIGHT));

    // Pushed: flat frame and the arrow one pixel further down and right.
    Canvas pushed(side, side);
    pushed.dc.DrawFrameControl(&rect, DFC_SCROLL, DFCS_SCROLLDOWN | DFCS_PUSHED);
    EXPECT_EQ(pushed.at(0, 0), GetSysColor(COLOR_3DSHADOW));
    int firstArrowRow = -1, firstPushedRow = -1;
    // One scan finds the first arrow row of both pictures; -1 means not found yet, and the loop
    // ends as soon as both are known.
    for (int y = 0; y < side && (firstArrowRow < 0 || firstPushedRow < 0); ++y) {
        for (int x = 0; x < side; ++x) {
            if (firstArrowRow < 0 && canvas.at(x, y) == GetSysColor(COLOR_BTNTEXT))
                firstArrowRow = y;
            if (firstPushedRow < 0 && pushed.at(x, y) == GetSysColor(COLOR_BTNTEXT))
                firstPushedRow = y;
        }
    }
    EXPECT_EQ(firstPushedRow, firstArrowRow + 1);

    // Inactive: no black arrow, an etched grey one instead.
    Canvas inactive(side, side);
    inactive.dc.DrawFrameControl(&rect, DFC_SCROLL, DFCS_SCROLLDOWN | DFCS_INACTIVE);
    // The raised arrow's rows are 7, 5, 3 and 1 pixels wide, so three rows below its first is the
    // tip, on the middle column: 17 / 2 = 8. The grey arrow must have its tip there too.
    EXPECT_EQ(inactive.at(side / 2, firstArrowRow + 3), GetSysColor(COLOR_3DSHADOW));
}

TEST(DeviceContext, FromHandleWrapsWithoutOwningAndTheOwnerDeletesTheContext)
{
    HDC handle = nullptr;
    {
        CDC owner;
        ASSERT_TRUE(owner.CreateCompatibleDC(nullptr));
        handle = owner.GetSafeHdc();
        // A handle that belongs to a CDC leads back to that same object, so no second wrapper
        // exists beside the owner.
        EXPECT_EQ(CDC::FromHandle(handle), &owner);
        CDC* sameAgain = CDC::FromHandle(handle);
        EXPECT_EQ(sameAgain->GetSafeHdc(), handle);
    }
    // The stale handle serves only as a key for the lookup here; it must not be drawn with any
    // more.
    EXPECT_EQ(CDC::FromHandle(handle), nullptr);  // gone with its owner

    HDC loose = CreateCompatibleDC(nullptr);
    CDC* wrapper = CDC::FromHandle(loose);
    ASSERT_NE(wrapper, nullptr);
    // The first FromHandle call on a handle without an owner supplies a wrapper, and later calls
    // return the same one while the context lives.
    EXPECT_EQ(CDC::FromHandle(loose), wrapper);
    // The wrapper does not own the context, so whoever created it must delete it. A second
    // deletion finds no context and reports failure.
    EXPECT_TRUE(DeleteDC(loose));
    EXPECT_FALSE(DeleteDC(loose));
}

// The window layer paints through a context over the QPainter of a paint event.
TEST(DeviceContext, PainterContextDrawsThroughALentPainterAndLeavesItsStateAlone)
{
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::green);
    HDC dc = QtBridge::CreatePainterDC(&painter, image.size());
    ASSERT_NE(dc, nullptr);
    CDC* cdc = CDC::FromHandle(dc);
    // Logical (0, 0) now falls on image pixel (2, 3), so the 2 by 2 fill covers columns 2 and 3
    // and rows 3 and 4. (4, 5) is the first pixel past its corner.
    cdc->SetViewportOrg(2, 3);
    cdc->FillSolidRect(0, 0, 2, 2, kRed);
    EXPECT_EQ(cdc->GetDeviceCaps(HORZRES), 10);
    EXPECT_EQ(cdc->GetPixel(0, 0), 0xFFFFFFFFu);  // a lent painter cannot be read back
    // Deleting the context must leave the lent painter active, with the green pen it had before.
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(painter.pen().color(), QColor(Qt::green));
    painter.end();
    EXPECT_EQ(image.pixelColor(2, 3), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(4, 5), QColor(255, 255, 255));
}

}  // namespace
