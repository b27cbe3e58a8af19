/*
 * Drives a colour picker button and its popup palette with QTest mouse and key events, and
 * compares the notifications that reach the parent window with an expected list. The fixture keeps
 * a recording frame with one picker in it; a test sets the picker's colour, calls Open, and only
 * then uses Key or Hover on the popup. Opening reports 'dropped' and each move of the highlight
 * 'changed'; closing reports 'closed' and then 'accepted' or 'cancelled', with one more 'changed'
 * if the accepted colour differs from the opening one. The popup is found through the mouse
 * capture, so it can only be looked up while it holds it. Screen settings and the colour dialog
 * hook outlast a test, so TearDown puts them back.
 */
#include "controls/ColorPicker.h"
#include "controls/ColorPickerPopup.h"
#include "controls/NamedColors.h"
#include "platform/system/CWinApp.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/CColorDialog.h"
#include "platform/ui/SystemMetrics.h"
#include "tests/controls/ControlsUi.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace controlstest;

namespace {

constexpr UINT kPickerId = 147;
// A COLORREF holds its bytes as 0x00BBGGRR, so red is the lowest byte.
constexpr COLORREF kRed = 0x000000FF;
// Must match no cell of the palette, since tests rely on it selecting the "More Colors..." box.
constexpr COLORREF kOffPalette = 0x00123456;

// Cells are numbered row by row, 14 to a row, from 0 to 139; cell 15 is the second cell of the
// second row. The index is not checked, and the box constants such as kCustomBoxItem must not be
// passed here.
COLORREF Cell(int index) { return kNamedColors[static_cast<std::size_t>(index)].crColor; }

QPoint CenterOf(const RECT& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

class ColorPickerTest : public ::testing::Test {
protected:
    void SetUp() override { Place(100, 100); }

    // Creates the frame and the picker in it, so neither window may exist when this is called;
    // tests that place them again destroy them first. The picker position is in the frame's client
    // area. An ASSERT that fails here leaves only Place, not the calling test.
    void Place(int x, int y, int pickerX = 20, int pickerY = 20)
    {
        ASSERT_TRUE(frame.CreateFrame(x, y, 400, 300));
        AfxGetApp()->m_pMainWnd = &frame;
        ASSERT_TRUE(picker.Create(u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW,
                                  CRect(pickerX, pickerY, pickerX + 100, pickerY + 24), &frame, kPickerId));
        Pump();
    }

    // Also runs after a test that stopped at a failed ASSERT, so a popup may still be open. It
    // goes first, while the picker it reports to still exists.
    void TearDown() override
    {
        AfxSetColorDialogHook({});
        AfxSetScreenDpi(0);
        AfxSetScreenBitsPerPixel(0);
        if (CColorPickerPopup* popup = OpenPopup())
            popup->DestroyWindow();
        picker.DestroyWindow();
        frame.DestroyWindow();
        // The application object lives on after the fixture and must not keep a pointer to its
        // frame.
        AfxGetApp()->m_pMainWnd = nullptr;
        Pump();
    }

    // The popup of the picker, while one is open: it holds the mouse capture.
    static CColorPickerPopup* OpenPopup() { return dynamic_cast<CColorPickerPopup*>(CWnd::GetCapture()); }

    // Opens the popup and waits until it is on the screen and has the keyboard.
    CColorPickerPopup* Open()
    {
        // Clearing here makes every expected list start with the WM_PICKER_DROPPED of this
        // opening.
        frame.m_received.clear();
        QTest::mouseClick(W(picker), Qt::LeftButton);
        Pump();
        CColorPickerPopup* popup = OpenPopup();
        // Callers must check for null before they use the popup. The two waits below only record a
        // failure and still return the popup.
        if (!popup)
            return nullptr;
        EXPECT_TRUE(test_support::WaitForWindowPlaced(W(popup)));
        EXPECT_TRUE(test_support::WaitFor([&] { return QApplication::focusWidget() == W(popup); }));
        return popup;
    }

    void Key(CColorPickerPopup* popup, Qt::Key key) { QTest::keyClick(W(popup), key); }

    // Rests the pointer on a point of the popup, once the popup has seen it there.
    void Hover(CColorPickerPopup* popup, QPoint point) { EXPECT_TRUE(test_support::MovePointer(W(popup), point)); }

    // Builds the expected notification with the fixture picker's id; a picker with another id
    // needs its records adjusted before they are compared.
    Received Got(UINT message, COLORREF color) const { return {message, color, kPickerId}; }

    // The picker is declared after the frame, so it is destroyed before its parent.
    CRecordingFrame frame;
    CColorPicker picker;
};

}  // namespace

// The 24 pixels asked for become 17 + 2 * 2 = 21. The arrow is a square of 17 inside the edges, in
// client coordinates: from 81 to 98 across and from 2 to 19 down.
TEST_F(ColorPickerTest, SizesItselfToItsArrow)
{
    // 96 dpi: thumbs of 17, edges of 2; the height gives way, the width stays.
    CRect window;
    picker.GetWindowRect(window);
    EXPECT_EQ(window.Width(), 100);
    EXPECT_EQ(window.Height(), 17 + 2 * 2);
    EXPECT_EQ(picker.GetArrowRect(), CRect(100 - 17 - 2, 2, 100 - 2, 21 - 2));

    // Asked for 10 by 40. The width is raised to its minimum, 2 * (17 + 2) = 38, and the height is
    // cut to 21.
    CColorPicker narrow;
    ASSERT_TRUE(narrow.Create(u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(200, 20, 210, 60), &frame, 148));
    narrow.GetWindowRect(window);
    EXPECT_EQ(window.Width(), 2 * (17 + 2));
    EXPECT_EQ(window.Height(), 21);
}

TEST_F(ColorPickerTest, BindingToATemplateButtonMakesItOwnerDrawnAndSizesIt)
{
    // As a dialog template makes it: a plain push button, 14 dialog units high.
    const HWND button = CreateWindowExW(0, u"BUTTON", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 20, 60, 75, 23,
                                        frame.GetSafeHwnd(), 149, nullptr);
    ASSERT_NE(button, nullptr);
    CColorPicker bound;
    ASSERT_TRUE(bound.SubclassWindow(button));
    // The low four bits hold the button type. The button was created with type 0, so subclassing
    // must have replaced it.
    EXPECT_EQ(bound.GetStyle() & 0x0F, static_cast<DWORD>(BS_OWNERDRAW));
    CRect window;
    bound.GetWindowRect(window);
    // GetWindowRect gives screen coordinates, while the button was placed in the frame's client
    // area. Position and width stay; only the height falls from 23 to 21.
    frame.ScreenToClient(window);
    EXPECT_EQ(window, CRect(20, 60, 95, 60 + 21));
    // The window goes while its C++ object still exists, since the frame would otherwise outlive
    // this local picker.
    bound.DestroyWindow();
}

TEST_F(ColorPickerTest, OpensItsPaletteUnderItself)
{
    picker.SetColor(kRed);
    const CRect arrow = picker.GetArrowRect();
    const QRect arrowArea(arrow.left, arrow.top, arrow.Width(), arrow.Height());
    // The arrow is captured before the popup opens, to have something to compare the pushed look
    // with.
    const QImage closedArrow = W(picker)->grab().toImage().copy(arrowArea);
    CColorPickerPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(picker.IsOpen());
    // Keys reach the popup, not the button under it (Open waits for the focus to arrive).
    EXPECT_EQ(CWnd::GetFocus(), popup);
    // The arrow shows pushed while the popup is open.
    EXPECT_NE(W(picker)->grab().toImage().copy(arrowArea), closedArrow);
    CRect button;
    picker.GetWindowRect(button);
    CRect window;
    popup->GetWindowRect(window);
    // Both rectangles are in screen coordinates: the popup's top left corner is the button's
    // bottom left one.
    EXPECT_EQ(window.TopLeft(), CPoint(button.left, button.bottom));
    // Fourteen cells of 18 pixels and a margin of 2 on each side make 256.
    EXPECT_EQ(window.Width(), 14 * 18 + 2 * 2);
    EXPECT_EQ(popup->GetChosenItem(), 4 * 14 + 5);  // "Red"
    ASSERT_EQ(frame.m_received.size(), 1u);
    EXPECT_EQ(frame.m_received[0], Got(WM_PICKER_DROPPED, kRed));

    // Cell 40 is row 2, column 12. The tip is looked up by a point in the popup, so this also ties
    // the tool areas to the cell layout; there is one tool for each of the 140 cells.
    CString tip;
    EXPECT_TRUE(popup->GetToolTip().HitTest(popup, CPoint(CenterOf(popup->GetLayout().GetCellRect(40)).x(),
                                                           CenterOf(popup->GetLayout().GetCellRect(40)).y()),
                                            &tip));
    EXPECT_EQ(tip, CString(u"Fuchsia"));
    EXPECT_EQ(popup->GetToolTip().GetToolCount(), 140);

    SaveScreenshot(W(popup), "color-popup.png");
    SaveScreenshot(W(frame), "color-picker-open.png");
    Key(popup, Qt::Key_Escape);
}

TEST_F(ColorPickerTest, DrawsTheGridWithTheChosenAndHotItemsMarked)
{
    picker.SetColor(kRed);
    CColorPickerPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    // Pixels are read back below, so the popup has to be painted first.
    W(popup)->repaint();
    Pump();
    const CPaletteLayout& layout = popup->GetLayout();
    Hover(popup, CenterOf(layout.GetCellRect(40)));
    ASSERT_EQ(popup->GetHotItem(), 40);

    const COLORREF window = GetSysColor(COLOR_WINDOW);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF fill = RGB(0xFC, 0xF1, 0xC2);
    // Within this test the name hides the fixture's frame window.
    const COLORREF frame = RGB(0xF2, 0x95, 0x36);
    const int m = layout.GetMargin();
    CClientDC dc(popup);
    // Drops the top byte of the COLORREF, so only the three colour bytes are compared.
    const auto at = [&](int x, int y) { return dc.GetPixel(x, y) & 0x00FFFFFF; };
    // The corner is the cell's top left pixel, the edge lies one pixel further in on both axes,
    // and the swatch is the centre. On a plain cell the first two show the window background; on a
    // marked one they show the highlight's frame and fill.
    struct Case {
        const char* what;
        int item;
        COLORREF corner, edge, swatch;
    };
    // Cell 61 is chosen because the picker was set to red, and cell 40 is hot because the pointer
    // rests on it. Cell 41 proves that the highlight does not spill onto its neighbour.
    const Case cases[] = {
        {"plain cell", 0, window, window, Cell(0)},
        {"chosen cell", 4 * 14 + 5, frame, fill, kRed},
        {"hot cell", 40, frame, fill, 0x00FE00FE},
        {"plain cell beside", 41, window, window, Cell(41)},
    };
    for (const Case& c : cases) {
        const CRect cell = layout.GetCellRect(c.item);
        EXPECT_EQ(at(cell.left, cell.top), c.corner) << c.what;
        EXPECT_EQ(at(cell.left + 1, cell.top + 1), c.edge) << c.what;
        // The swatch outline lies the margin plus one pixel inside the cell and looks the same
        // whether the cell is marked or not.
        EXPECT_EQ(at(cell.left + m + 1, cell.top + m + 1), shadow) << c.what << ": swatch outline";
        const QPoint centre = CenterOf(cell);
        EXPECT_EQ(at(centre.x(), centre.y()), c.swatch) << c.what;
    }
    EXPECT_EQ(at(0, 0), shadow);  // the popup's own frame
    const CRect box = layout.GetCustomBox();
    // The box has an etched edge: a shadow line with a highlight line directly below it.
    EXPECT_EQ(at(box.left + 2 * m, box.top), shadow);
    EXPECT_EQ(at(box.left + 2 * m, box.top + 1), GetSysColor(COLOR_BTNHIGHLIGHT));
    Key(popup, Qt::Key_Escape);
}

// With 8 bits per pixel the device works through a palette, and a colour could be replaced by a
// near one. Each sampled cell, the first and the last among them, must still read back exactly.
TEST_F(ColorPickerTest, OnAPaletteScreenTheCellsKeepTheirColours)
{
    AfxSetScreenBitsPerPixel(8);
    CColorPickerPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    W(popup)->repaint();
    Pump();
    CClientDC dc(popup);
    ASSERT_TRUE(dc.GetDeviceCaps(RASTERCAPS) & RC_PALETTE);
    for (const int cell : {0, 40, 54, 123, 137, 139}) {
        const QPoint centre = CenterOf(popup->GetLayout().GetCellRect(cell));
        EXPECT_EQ(dc.GetPixel(centre.x(), centre.y()) & 0x00FFFFFF, Cell(cell)) << "cell " << cell;
    }
    AfxSetScreenBitsPerPixel(0);
    Key(popup, Qt::Key_Escape);
}

TEST_F(ColorPickerTest, PopupIs312PixelsWideAt120Dpi)
{
    AfxSetScreenDpi(120);
    // The width below depends on this edge: 14 * 22 + 2 * 2 = 312.
    ASSERT_EQ(GetSystemMetrics(SM_CXEDGE), 2);
    CColorPickerPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    CRect window;
    popup->GetWindowRect(window);
    EXPECT_EQ(window.Width(), 312);
    EXPECT_EQ(popup->GetLayout().GetCellSize(), 22);
    Key(popup, Qt::Key_Escape);
}

// The table holds Fuchsia one step off Magenta, 0xFE against 0xFF, so each finds its own cell: 40
// and 54. A colour that is in no cell marks the custom box. The default marker does so too, unless
// a default text is set and the default box is there to take it.
TEST_F(ColorPickerTest, MarksTheItemOfTheOpeningColour)
{
    struct Case {
        COLORREF color;
        const char16_t* defaultText;
        int chosen;
    };
    const Case cases[] = {
        {0x00FF00FF, u"", 3 * 14 + 12},  // Magenta, not Fuchsia
        {0x00FE00FE, u"", 2 * 14 + 12},  // Fuchsia
        {0x00FFFF00, u"", 9 * 14 + 11},  // Cyan, not Aqua
        {kOffPalette, u"", kCustomBoxItem},
        {kDefaultColorMarker, u"", kCustomBoxItem},
        {kDefaultColorMarker, u"default", kDefaultBoxItem},
        {kRed, u"default", 4 * 14 + 5},
    };
    for (const Case& c : cases) {
        picker.SetDefaultText(c.defaultText);
        picker.SetColor(c.color);
        CColorPickerPopup* popup = Open();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->GetChosenItem(), c.chosen) << std::hex << c.color;
        // The chosen item comes from the opening colour, the hot one from pointer or keys, so
        // nothing is hot at first.
        EXPECT_EQ(popup->GetHotItem(), kNoItem);
        Key(popup, Qt::Key_Escape);
        // Lets the closing finish before the next round opens a popup.
        Pump();
    }
}

// Hovering reports each colour to the parent as a preview. Cancelling therefore has to send the
// opening colour with both final messages, so that the parent can return to it.
TEST_F(ColorPickerTest, EscapeAfterHoveringReportsTheOpeningColour)
{
    picker.SetColor(kRed);
    CColorPickerPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    const CPaletteLayout& layout = popup->GetLayout();
    Hover(popup, CenterOf(layout.GetCellRect(0)));
    Hover(popup, CenterOf(layout.GetCellRect(1)));
    EXPECT_EQ(popup->GetHotItem(), 1);
    // The picker does not follow the highlight.
    EXPECT_EQ(picker.GetColor(), kRed);
    Key(popup, Qt::Key_Escape);
    Pump();

    const std::vector<Received> expected{
        Got(WM_PICKER_DROPPED, kRed),   Got(WM_PICKER_CHANGED, Cell(0)),   Got(WM_PICKER_CHANGED, Cell(1)),
        Got(WM_PICKER_CLOSED, kRed),    Got(WM_PICKER_CANCELLED, kRed),
    };
    EXPECT_EQ(frame.m_received, expected);
    EXPECT_EQ(picker.GetColor(), kRed);
    EXPECT_FALSE(picker.IsOpen());
    EXPECT_EQ(OpenPopup(), nullptr);
}

// The release of the button makes the choice; the popup needs no press of its own. The last
// 'changed' comes after 'accepted' because the picker's colour went from red to that of cell 15.
TEST_F(ColorPickerTest, ClickingACellChoosesIt)
{
    picker.SetColor(kRed);
    CColorPickerPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    const QPoint cell = CenterOf(popup->GetLayout().GetCellRect(15));
    Hover(popup, cell);
    QTest::mouseRelease(W(popup), Qt::LeftButton, {}, cell);
    Pump();
    const std::vector<Received> expected{
        Got(WM_PICKER_DROPPED, kRed),       Got(WM_PICKER_CHANGED, Cell(15)), Got(WM_PICKER_CLOSED, Cell(15)),
        Got(WM_PICKER_ACCEPTED, Cell(15)),  Got(WM_PICKER_CHANGED, Cell(15)),
    };
    EXPECT_EQ(frame.m_received, expected);
    EXPECT_EQ(picker.GetColor(), Cell(15));
}

// Hovering still reports 'changed', even for the colour already set. Only the final one after
// 'accepted' is left out, because the picker's colour is the same as before.
TEST_F(ColorPickerTest, ChoosingTheSameColourReportsNoChange)
{
    picker.SetColor(Cell(15));
    CColorPickerPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    const QPoint cell = CenterOf(popup->GetLayout().GetCellRect(15));
    Hover(popup, cell);
    QTest::mouseRelease(W(popup), Qt::LeftButton, {}, cell);
    Pump();
    const std::vector<Received> expected{
        Got(WM_PICKER_DROPPED, Cell(15)), Got(WM_PICKER_CHANGED, Cell(15)), Got(WM_PICKER_CLOSED, Cell(15)),
        Got(WM_PICKER_ACCEPTED, Cell(15)),
    };
    EXPECT_EQ(frame.m_received, expected);
}

TEST_F(ColorPickerTest, ReleasingOutsideCancels)
{
    picker.SetColor(kRed);
    CColorPickerPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    Hover(popup, CenterOf(popup->GetLayout().GetCellRect(3)));
    // The point is in the popup's coordinates, above and to the left of it. The popup hears of the
    // release because it holds the capture.
    QTest::mouseRelease(W(popup), Qt::LeftButton, {}, QPoint(-40, -40));
    Pump();
    ASSERT_GE(frame.m_received.size(), 2u);
    EXPECT_EQ(frame.m_received.back(), Got(WM_PICKER_CANCELLED, kRed));
    EXPECT_EQ(picker.GetColor(), kRed);
    EXPECT_EQ(OpenPopup(), nullptr);
}

TEST_F(ColorPickerTest, ReleasingOverAListBesideThePopupCancels)
{
    // A tree beside the picker: the toolkit delivers the mouse to its inner viewport.
    const HWND tree = CreateWindowExW(0, u"SysTreeView32", u"", WS_CHILD | WS_VISIBLE | WS_BORDER, 200, 20, 150, 200,
                                      frame.GetSafeHwnd(), 150, nullptr);
    ASSERT_NE(tree, nullptr);
    auto* area = qobject_cast<QAbstractScrollArea*>(uidetail::WidgetOf(tree));
    ASSERT_NE(area, nullptr);
    picker.SetColor(kRed);
    CColorPickerPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    Hover(popup, CenterOf(popup->GetLayout().GetCellRect(3)));
    // The release goes to the tree's viewport and not to the popup, yet it must count as one
    // outside the popup.
    QTest::mouseRelease(area->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    Pump();
    ASSERT_FALSE(frame.m_received.empty());
    EXPECT_EQ(frame.m_received.back(), Got(WM_PICKER_CANCELLED, kRed));
    EXPECT_EQ(OpenPopup(), nullptr);
    DestroyWindow(tree);
}

// The point (1, 1) is inside the popup but on none of its items. This accepts instead of
// cancelling, and since red was already set no 'changed' follows.
TEST_F(ColorPickerTest, ReleasingInsideOverNoItemAcceptsTheCurrentColour)
{
    picker.SetColor(kRed);
    CColorPickerPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    // Nothing highlighted: the current colour is still the opening one.
    QTest::mouseRelease(W(popup), Qt::LeftButton, {}, QPoint(1, 1));
    Pump();
    const std::vector<Received> expected{Got(WM_PICKER_DROPPED, kRed), Got(WM_PICKER_CLOSED, kRed),
                                         Got(WM_PICKER_ACCEPTED, kRed)};
    EXPECT_EQ(frame.m_received, expected);
}

TEST_F(ColorPickerTest, KeyboardMovesTheHighlightAndEnterChooses)
{
    // A colour outside the palette lets the reports from the "More Colors..." box be told apart
    // from those of a cell.
    picker.SetColor(kOffPalette);
    CColorPickerPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    struct Step {
        Qt::Key key;
        int hot;
        COLORREF reported;
    };
    // Without a default box: from nothing, Down reaches "More Colors...", which stands for the
    // opening colour; Down again wraps to the first cell.
    const Step steps[] = {
        {Qt::Key_Down, kCustomBoxItem, kOffPalette}, {Qt::Key_Down, 0, Cell(0)},
        {Qt::Key_Right, 1, Cell(1)},                 {Qt::Key_Down, 15, Cell(15)},
        {Qt::Key_Left, 14, Cell(14)},                {Qt::Key_Left, 13, Cell(13)},
        {Qt::Key_Up, kCustomBoxItem, kOffPalette},   {Qt::Key_Up, 139, Cell(139)},
        {Qt::Key_Right, kCustomBoxItem, kOffPalette}, {Qt::Key_Left, 139, Cell(139)},
    };
    for (const Step& s : steps) {
        // Emptied before each key, so that exactly one report per key can be checked.
        frame.m_received.clear();
        Key(popup, s.key);
        EXPECT_EQ(popup->GetHotItem(), s.hot) << "after key " << s.key;
        ASSERT_EQ(frame.m_received.size(), 1u);
        EXPECT_EQ(frame.m_received[0], Got(WM_PICKER_CHANGED, s.reported));
    }
    frame.m_received.clear();
    Key(popup, Qt::Key_Return);
    Pump();
    const std::vector<Received> expected{Got(WM_PICKER_CLOSED, Cell(139)), Got(WM_PICKER_ACCEPTED, Cell(139)),
                                         Got(WM_PICKER_CHANGED, Cell(139))};
    EXPECT_EQ(frame.m_received, expected);
}

TEST_F(ColorPickerTest, DefaultBoxStandsForNoColourOfItsOwn)
{
    picker.SetDefaultText(u"default");
    picker.SetColor(kRed);
    CColorPickerPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    Key(popup, Qt::Key_Up);  // from nothing, Up goes to the default box
    EXPECT_EQ(popup->GetHotItem(), kDefaultBoxItem);
    SaveScreenshot(W(popup), "color-popup-default.png");
    // Space chooses the hot item, as Enter does in the test above.
    Key(popup, Qt::Key_Space);
    Pump();
    ASSERT_GE(frame.m_received.size(), 3u);
    // The entry before the last is 'accepted'; the 'changed' that follows it comes last.
    EXPECT_EQ(frame.m_received[frame.m_received.size() - 2], Got(WM_PICKER_ACCEPTED, kDefaultColorMarker));
    EXPECT_EQ(picker.GetColor(), kDefaultColorMarker);
}

TEST_F(ColorPickerTest, MoreColorsCancelledReportsTheOpeningColour)
{
    std::vector<ColorDialogRequest> requests;
    CColorPickerPopup* popup = nullptr;
    // The hook takes popup by reference because it is installed before the popup exists; the
    // pointer is set before Enter brings the dialog up.
    AfxSetColorDialogHook([&](const ColorDialogRequest& request, COLORREF& color) {
        requests.push_back(request);
        // The popup stays while the dialog is up.
        EXPECT_TRUE(popup && popup->IsDialogOpen());
        // A colour is written although the answer is IDCANCEL, so the test fails if the popup
        // takes it over regardless.
        color = 0x00ABCDEF;
        return IDCANCEL;
    });
    picker.SetColor(kOffPalette);
    popup = Open();
    ASSERT_NE(popup, nullptr);
    // Moves the highlight over cells 7 and 21 first. The dialog must still start from the opening
    // colour and not from the last one shown.
    Hover(popup, CenterOf(popup->GetLayout().GetCellRect(7)));
    Key(popup, Qt::Key_Down);  // row 0 to row 1
    Hover(popup, CenterOf(popup->GetLayout().GetCustomBox()));
    EXPECT_EQ(popup->GetHotItem(), kCustomBoxItem);
    Key(popup, Qt::Key_Return);
    Pump();

    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].initial, kOffPalette);
    EXPECT_EQ(requests[0].flags & (CC_FULLOPEN | CC_ANYCOLOR | CC_RGBINIT), CC_FULLOPEN | CC_ANYCOLOR | CC_RGBINIT);
    ASSERT_GE(frame.m_received.size(), 2u);
    EXPECT_EQ(frame.m_received[frame.m_received.size() - 2], Got(WM_PICKER_CLOSED, kOffPalette));
    EXPECT_EQ(frame.m_received.back(), Got(WM_PICKER_CANCELLED, kOffPalette));
    EXPECT_EQ(picker.GetColor(), kOffPalette);
    EXPECT_EQ(OpenPopup(), nullptr);
}

// Hovering over the box reports the opening colour, because the box has none of its own. After
// IDOK the dialog's colour is in all three closing messages.
TEST_F(ColorPickerTest, MoreColorsTakesTheDialogsColour)
{
    AfxSetColorDialogHook([](const ColorDialogRequest&, COLORREF& color) {
        color = 0x00ABCDEF;
        return IDOK;
    });
    picker.SetColor(kRed);
    CColorPickerPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    const QPoint box = CenterOf(popup->GetLayout().GetCustomBox());
    Hover(popup, box);
    QTest::mouseRelease(W(popup), Qt::LeftButton, {}, box);
    Pump();
    const std::vector<Received> expected{Got(WM_PICKER_DROPPED, kRed),        Got(WM_PICKER_CHANGED, kRed),
                                         Got(WM_PICKER_CLOSED, 0x00ABCDEF),   Got(WM_PICKER_ACCEPTED, 0x00ABCDEF),
                                         Got(WM_PICKER_CHANGED, 0x00ABCDEF)};
    EXPECT_EQ(frame.m_received, expected);
    EXPECT_EQ(picker.GetColor(), 0x00ABCDEFu);
}

// Losing the application normally cancels and closes the popup. While the dialog runs, the cancel
// is reported but the window must stay, because the dialog returns into the popup's code.
TEST_F(ColorPickerTest, LosingTheApplicationWhileTheDialogIsUpLeavesThePopupForTheDialog)
{
    CColorPickerPopup* popup = nullptr;
    std::vector<Received> duringDialog;
    AfxSetColorDialogHook([&](const ColorDialogRequest&, COLORREF& color) {
        popup->SendMessage(WM_ACTIVATEAPP, FALSE, 0);
        // A copy, because the frame goes on recording after the dialog closes.
        duringDialog = frame.m_received;
        EXPECT_TRUE(IsWindow(popup->GetSafeHwnd()));
        color = 0x00ABCDEF;
        return IDOK;
    });
    picker.SetColor(kRed);
    popup = Open();
    ASSERT_NE(popup, nullptr);
    Key(popup, Qt::Key_Down);  // "More Colors..."
    Key(popup, Qt::Key_Return);
    Pump();
    // The 'dropped' from the opening and the 'cancelled' are the least that must be there before
    // the last entry is read.
    ASSERT_GE(duringDialog.size(), 2u);
    EXPECT_EQ(duringDialog.back(), Got(WM_PICKER_CANCELLED, kRed));
    // The dialog's answer still arrives, and then the popup goes.
    EXPECT_EQ(frame.m_received[frame.m_received.size() - 2], Got(WM_PICKER_ACCEPTED, 0x00ABCDEF));
    EXPECT_EQ(picker.GetColor(), 0x00ABCDEFu);
    EXPECT_EQ(OpenPopup(), nullptr);
}

TEST_F(ColorPickerTest, LosingTheApplicationCancels)
{
    picker.SetColor(kRed);
    CColorPickerPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    Hover(popup, CenterOf(popup->GetLayout().GetCellRect(20)));
    // The message is sent straight to the popup, which stands in for another application coming to
    // the front.
    popup->SendMessage(WM_ACTIVATEAPP, FALSE, 0);
    Pump();
    EXPECT_EQ(frame.m_received.back(), Got(WM_PICKER_CANCELLED, kRed));
    EXPECT_EQ(OpenPopup(), nullptr);
}

TEST_F(ColorPickerTest, RepaintsWhenAnotherWindowChangesThePalette)
{
    CColorPickerPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    W(popup)->repaint();
    Pump();
    const QPoint centre = CenterOf(popup->GetLayout().GetCellRect(0));
    const COLORREF smudge = 0x0000FF00;
    // Paints over a cell and tells the popup who changed the palette: a repaint restores the cell.
    const auto restored = [&](HWND changedBy) {
        {
            CClientDC dc(popup);
            dc.FillSolidRect(centre.x() - 2, centre.y() - 2, 4, 4, smudge);
        }
        // The first parameter of WM_PALETTECHANGED is the window that changed the palette.
        popup->SendMessage(WM_PALETTECHANGED, reinterpret_cast<WPARAM>(changedBy), 0);
        Pump();
        CClientDC dc(popup);
        return (dc.GetPixel(centre.x(), centre.y()) & 0x00FFFFFF) == Cell(0);
    };
    EXPECT_TRUE(restored(picker.GetSafeHwnd()));
    // No window, or one that is gone: still another than the popup.
    EXPECT_TRUE(restored(nullptr));
    // A change made by the popup itself must not cause a repaint, so the smudge stays. On Windows
    // a window that answered its own change could go round in a loop.
    EXPECT_FALSE(restored(popup->GetSafeHwnd()));
    Key(popup, Qt::Key_Escape);
}

TEST_F(ColorPickerTest, KeepsTheCaptureUntilItLosesTheFocus)
{
    CColorPickerPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    // Another window takes the capture; the next message through the popup takes it back.
    picker.SetCapture();
    ASSERT_EQ(CWnd::GetCapture(), &picker);
    // Home moves nothing, which shows that any message passing through the popup wins the capture
    // back, not only one that has an effect.
    Key(popup, Qt::Key_Home);
    EXPECT_EQ(CWnd::GetCapture(), popup);
    EXPECT_EQ(popup->GetHotItem(), kNoItem);  // not an arrow key: nothing moves

    // Losing the focus lets the capture go, and the popup stays open.
    frame.SetFocus();
    ASSERT_EQ(CWnd::GetFocus(), &frame);
    // The popup hears of the loss when the window system moves the focus.
    EXPECT_TRUE(test_support::WaitFor([] { return CWnd::GetCapture() == nullptr; }))
        << "capture on the popup " << (CWnd::GetCapture() == popup) << ", focus on the popup "
        << (QApplication::focusWidget() == W(popup)) << ", on the frame " << (QApplication::focusWidget() == W(frame))
        << ", active: the popup " << (QApplication::activeWindow() == W(popup)) << ", the frame "
        << (QApplication::activeWindow() == W(frame));
    // OpenPopup cannot be used here, because it finds the popup by the capture that has just been
    // released.
    EXPECT_TRUE(picker.IsOpen());
    // Sent directly, since the keyboard focus is now on the frame. The popup must be closed here
    // because TearDown would not find it without the capture.
    popup->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    Pump();
    EXPECT_FALSE(picker.IsOpen());
}

// A picker that goes while its popup is open takes the popup with it, silently: nothing may
// reach the picker afterwards, whether its window is destroyed, its parent's, or the object.
TEST_F(ColorPickerTest, APickerThatGoesWhileItsPopupIsOpenClosesThePopup)
{
    enum class Going { PickerWindow, PickerObject, ParentWindow };
    for (const Going going : {Going::PickerWindow, Going::PickerObject, Going::ParentWindow}) {
        SCOPED_TRACE(static_cast<int>(going));
        // A second picker below the fixture's own, on the heap so that the object itself can be
        // destroyed in the middle of the test.
        auto doomed = std::make_unique<CColorPicker>();
        ASSERT_TRUE(doomed->Create(u"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(20, 60, 120, 84), &frame, 151));
        doomed->SetColor(kRed);
        frame.m_received.clear();
        // The last round's popup hands the focus back through the window system; a new popup
        // that opens before that arrives loses the focus and closes. Once a popup has the focus,
        // what came before it has arrived, so a popup that closed first is opened again.
        CColorPickerPopup* popup = nullptr;
        for (int attempt = 0; attempt < 3 && !popup; ++attempt) {
            QTest::mouseClick(W(doomed.get()), Qt::LeftButton);
            Pump();
            popup = OpenPopup();
            // The wait ends when the popup has the focus or is no longer the open one. If neither
            // happens in time, the loop stops and goes on with the popup it has.
            if (popup && !test_support::WaitFor([&] { return OpenPopup() != popup || QApplication::focusWidget() == W(popup); }))
                break;
            if (OpenPopup() != popup)
                popup = nullptr;
        }
        ASSERT_NE(popup, nullptr);
        // The guarded pointer turns null when Qt deletes the widget. The plain popup pointer must
        // not be used after the switch.
        QPointer<QWidget> popupWidget = W(popup);
        switch (going) {
        case Going::PickerWindow: doomed->DestroyWindow(); break;
        case Going::PickerObject: doomed.reset(); break;
        // Only the window is destroyed, together with both pickers' windows in it; the frame
        // object and its list of messages can still be read.
        case Going::ParentWindow: frame.DestroyWindow(); break;
        }
        EXPECT_EQ(OpenPopup(), nullptr);
        // What a person would do next on the popup: under the sanitizer a popup that still
        // reached its picker fails here.
        if (popupWidget) {
            QTest::keyClick(popupWidget, Qt::Key_Down);
            QTest::keyClick(popupWidget, Qt::Key_Escape);
        }
        Pump();
        EXPECT_TRUE(popupWidget.isNull() || !popupWidget->isVisible());
        // The opening is all the parent may have heard of: no 'closed' and no 'cancelled' from a
        // picker that is going.
        const std::vector<Received> dropped{Got(WM_PICKER_DROPPED, kRed)};
        for (Received& r : frame.m_received)
            r.id = kPickerId;  // the doomed picker has its own id
        EXPECT_EQ(frame.m_received, dropped);
        // Does nothing when the object is already gone. In the other rounds it removes the picker
        // before the frame is used again.
        doomed.reset();
        // The fixture's own picker went with the frame, so both are built again and TearDown finds
        // the windows it expects.
        if (going == Going::ParentWindow)
            Place(100, 100);
    }
}

// Creation by name relies on the class having registered itself under exactly this spelling; an
// unknown name gives null. The caller owns the new object, hence the unique_ptr.
TEST_F(ColorPickerTest, CanBeCreatedByClassName)
{
    const std::unique_ptr<CObject> made(CRuntimeClass::CreateObject(u"CColorPicker"));
    auto* created = dynamic_cast<CColorPicker*>(made.get());
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetRuntimeClass(), &CColorPicker::classCColorPicker);
    EXPECT_EQ(created->GetCustomText(), CString(u"More Colors..."));
    EXPECT_EQ(CRuntimeClass::CreateObject(u"CColourPicker"), nullptr);
}

TEST_F(ColorPickerTest, ExchangesItsColourWithTheDialog)
{
    COLORREF color = 0x00336699;
    // FALSE moves the value from the variable to the control and TRUE moves it back. The picker is
    // found by its id among the frame's children.
    CDataExchange load(&frame, FALSE);
    ExchangeColorPicker(&load, kPickerId, color);
    EXPECT_EQ(picker.GetColor(), 0x00336699u);
    // Changes the control between the two exchanges, so that the saved value cannot be the one
    // loaded before.
    picker.SetColor(kRed);
    CDataExchange save(&frame, TRUE);
    ExchangeColorPicker(&save, kPickerId, color);
    EXPECT_EQ(color, kRed);
}

namespace {

// A modal dialog with one picker, as the Event dialog and the Style page place theirs. It uses the
// resizable dialog's template, which this test program registers.
class CPickerDialog : public CDialog {
public:
    CPickerDialog() : CDialog(32667, nullptr) {}

    std::vector<UINT> m_received;
    CColorPicker m_picker;

protected:
    BOOL OnInitDialog() override
    {
        // The base class goes first. The picker can only be created here, once the dialog has a
        // window to be its parent.
        CDialog::OnInitDialog();
        m_picker.Create(u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, CRect(10, 10, 110, 34), this, kPickerId);
        m_picker.SetColor(kRed);
        m_picker.SetDefaultText(u"default");
        return TRUE;
    }
    // Notes the picker's messages and passes them on unchanged. The range check relies on
    // 'changed' and 'cancelled' being the lowest and highest of the picker's message numbers.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message >= WM_PICKER_CHANGED && message <= WM_PICKER_CANCELLED)
            m_received.push_back(message);
        return CDialog::WindowProc(message, wParam, lParam);
    }
};

}  // namespace

TEST(ColorPickerInAModalDialog, ThePopupTakesTheMouseAndTheKeyboard)
{
    CPickerDialog dialog;
    bool driven = false;
    test_support::ParkPointer();
    // DoModal does not return until the dialog ends, so the steps are queued beforehand and run
    // inside its message loop.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(test_support::WaitForWindowActive(W(dialog)));
        QTest::mouseClick(W(dialog.m_picker), Qt::LeftButton);
        Pump();
        auto* popup = dynamic_cast<CColorPickerPopup*>(CWnd::GetCapture());
        if (popup) {
            EXPECT_TRUE(test_support::WaitForWindowPlaced(W(popup)));
            // Up from nothing reaches the default box; a click on a cell then chooses that cell.
            QTest::keyClick(W(popup), Qt::Key_Up);
            driven = popup->GetHotItem() == kDefaultBoxItem;
            const QPoint cell = CenterOf(popup->GetLayout().GetCellRect(15));
            EXPECT_TRUE(test_support::MovePointer(W(popup), cell));
            QTest::mouseRelease(W(popup), Qt::LeftButton, {}, cell);
            Pump();
        }
        // Stands outside the check for the popup: without it a popup that never opened would leave
        // DoModal waiting for ever.
        dialog.EndDialog(IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(driven);
    EXPECT_EQ(dialog.m_picker.GetColor(), Cell(15));
    // The first 'changed' is the key reaching the default box and the second is the pointer
    // reaching cell 15. The third follows 'accepted', because red was replaced.
    const std::vector<UINT> expected{WM_PICKER_DROPPED, WM_PICKER_CHANGED, WM_PICKER_CHANGED,
                                     WM_PICKER_CLOSED,  WM_PICKER_ACCEPTED, WM_PICKER_CHANGED};
    EXPECT_EQ(dialog.m_received, expected);
}

namespace {

// Picker windows at the screen's right and bottom edges (the screen is 1280 × 1024).
class ColorPickerAtTheEdge : public ColorPickerTest {
protected:
    // Leaves the windows uncreated, as each placement in the test calls Place with its own
    // position.
    void SetUp() override {}
};

}  // namespace

TEST_F(ColorPickerAtTheEdge, PopupStaysOnTheScreen)
{
    // The picker starts at least 1250 pixels from the left, so a popup 256 wide would run past
    // 1280. It is moved left until it meets the screen's edge and still opens under the button.
    Place(1100, 100, 150);
    CColorPickerPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    CRect window;
    popup->GetWindowRect(window);
    CRect button;
    picker.GetWindowRect(button);
    EXPECT_EQ(window.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(window.top, button.bottom);
    Key(popup, Qt::Key_Escape);
    Pump();
    // Both windows have to go before Place can create them again.
    picker.DestroyWindow();
    frame.DestroyWindow();

    // The button's top is now at 950 or lower. The ten rows of cells alone take 180 pixels, more
    // than is left above 1024, so the popup has to open upwards.
    Place(100, 700, 20, 250);
    popup = Open();
    ASSERT_NE(popup, nullptr);
    popup->GetWindowRect(window);
    picker.GetWindowRect(button);
    EXPECT_EQ(window.bottom, button.top);  // opened above the button
    EXPECT_EQ(window.left, button.left);
    Key(popup, Qt::Key_Escape);
}
