// Painting: a window that handles WM_PAINT draws into its picture, GetDC draws into it between
// paints, and an owner-drawn button paints its face with the item state of the moment.

#include "tests/ui/SampleTemplates.h"
#include "tests/ui/UiTest.h"

#include "platform/ui/CBrush.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/CDC.h"
#include "platform/ui/CPaintDC.h"

#include <gtest/gtest.h>

using uitest::W;

namespace {

class PaintedWindow : public CWnd {
public:
    COLORREF colour = RGB(255, 0, 0);
    int paints = 0;

protected:
    void OnPaint()
    {
        CPaintDC dc(this);
        ++paints;
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, colour);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PaintedWindow, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

QColor PixelOf(CWnd& wnd, int x, int y) { return W(wnd)->grab().toImage().pixelColor(x, y); }

TEST(PaintingTest, PaintHandlerDrawsAndInvalidationRepaints)
{
    PaintedWindow window;
    ASSERT_TRUE(window.CreateEx(0, u"Painted", nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 60, 40, nullptr, 0));
    EXPECT_EQ(PixelOf(window, 10, 10), QColor(255, 0, 0));
    const int paints = window.paints;
    EXPECT_GE(paints, 1);

    // Showing the picture again does not ask the window to paint.
    EXPECT_EQ(PixelOf(window, 30, 30), QColor(255, 0, 0));
    EXPECT_EQ(window.paints, paints);

    window.colour = RGB(0, 0, 255);
    window.Invalidate();
    window.UpdateWindow();
    EXPECT_EQ(PixelOf(window, 10, 10), QColor(0, 0, 255));
    EXPECT_EQ(window.paints, paints + 1);

    // Drawing through GetDC shows at once and survives until the next invalidation.
    {
        CClientDC dc(&window);
        dc.FillSolidRect(0, 0, 5, 5, RGB(0, 255, 0));
    }
    EXPECT_EQ(PixelOf(window, 2, 2), QColor(0, 255, 0));
    EXPECT_EQ(PixelOf(window, 10, 10), QColor(0, 0, 255));
    EXPECT_EQ(window.paints, paints + 1);
    window.DestroyWindow();
    uitest::Pump();
}

// Red when up, blue while held down, a green corner while it has the focus.
class SwatchButton : public CButton {
public:
    std::vector<UINT> states;

    void DrawItem(LPDRAWITEMSTRUCT dis) override
    {
        states.push_back(dis->itemState);
        CDC* dc = CDC::FromHandle(dis->hDC);
        ASSERT_NE(dc, nullptr);
        dc->FillSolidRect(&dis->rcItem, (dis->itemState & ODS_SELECTED) ? RGB(0, 0, 255) : RGB(255, 0, 0));
        if (dis->itemState & ODS_FOCUS) dc->FillSolidRect(0, 0, 3, 3, RGB(0, 255, 0));
    }
};

TEST(PaintingTest, OwnerDrawnButtonPaintsItsFaceWithTheItemState)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, u"Host", u"Host", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 200, 100, nullptr, 0));
    // Bound to a plain push button, as a dialog control is; the owner-draw style comes later.
    const HWND control = CreateWindowExW(0, u"BUTTON", u"Swatch", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 80, 30,
                                         host.m_hWnd, 9, nullptr);
    SwatchButton swatch;
    ASSERT_TRUE(swatch.SubclassWindow(control));
    swatch.ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    EXPECT_EQ(swatch.GetButtonStyle() & BS_TYPEMASK, BS_OWNERDRAW);

    EXPECT_EQ(PixelOf(swatch, 40, 15), QColor(255, 0, 0));
    ASSERT_FALSE(swatch.states.empty());
    EXPECT_EQ(swatch.states.back() & ODS_SELECTED, 0u);
    QTest::mousePress(W(swatch), Qt::LeftButton, {}, QPoint(40, 15));
    EXPECT_EQ(PixelOf(swatch, 40, 15), QColor(0, 0, 255));
    EXPECT_TRUE(swatch.states.back() & ODS_SELECTED);
    QTest::mouseRelease(W(swatch), Qt::LeftButton, {}, QPoint(40, 15));
    EXPECT_EQ(PixelOf(swatch, 40, 15), QColor(255, 0, 0));

    swatch.EnableWindow(FALSE);
    PixelOf(swatch, 1, 1);
    EXPECT_TRUE(swatch.states.back() & ODS_DISABLED);
    swatch.EnableWindow(TRUE);
    W(host)->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(W(host)));
    swatch.SetFocus();
    EXPECT_EQ(PixelOf(swatch, 1, 1), QColor(0, 255, 0));
    EXPECT_TRUE(swatch.states.back() & ODS_FOCUS);
    host.DestroyWindow();
    uitest::Pump();
}

}  // namespace
