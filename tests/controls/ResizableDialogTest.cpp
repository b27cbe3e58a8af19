/*
 * Checks a dialog that rearranges its controls when it is resized, using a real window built from
 * a template in this file. The template is registered as a resource before the tests run, and
 * CPageDialog supplies the layout table and starts the recording when it is initialised. The
 * fixture measures the controls once after the window is placed; later checks compare against
 * those first rectangles plus the growth of the client area. Dragging, maximising and restoring
 * may take effect late, so the tests wait for the new size before they measure.
 */
#include "controls/ResizableDialog.h"
#include "platform/system/ExtensionModule.h"
#include "platform/system/Resources.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/SystemMetrics.h"
#include "tests/controls/ControlsUi.h"
#include "tests/support/ResourceModule.h"

#include <QSizeGrip>
#include <gtest/gtest.h>

#include <array>

using namespace controlstest;

namespace {

constexpr UINT IDD_RESIZABLE = 32667;
constexpr int IDC_TREE = 1006;
constexpr int IDC_NOTE = 1007;

const DialogItemTemplate kItems[] = {
    {.id = IDC_TREE, .className = u"SysTreeView32",
     .style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT,
     .x = 7, .y = 8, .cx = 285, .cy = 221},
    {.id = IDC_NOTE, .className = u"STATIC", .text = u"Pick a page", .style = WS_CHILD | WS_VISIBLE | SS_LEFT,
     .x = 7, .y = 236, .cx = 100, .cy = 8},
    {.id = IDOK, .className = u"BUTTON", .text = u"OK", .style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
     .x = 188, .y = 233, .cx = 50, .cy = 14},
    {.id = IDCANCEL, .className = u"BUTTON", .text = u"Cancel", .style = WS_CHILD | WS_VISIBLE | WS_TABSTOP,
     .x = 242, .y = 233, .cx = 50, .cy = 14},
};

const DialogTemplate kTemplate{
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX | DS_SETFONT,
    .cx = 300,
    .cy = 254,
    .caption = u"Select Page",
    .fontName = u"MS Shell Dlg",
    .pointSize = 8,
    .items = kItems,
};

// The entry holds the template's address, not a copy, so the template has to be an object that
// lasts for the whole run.
const std::array<ResourceEntry, 1> kResources{{{RT_DIALOG, IDD_RESIZABLE, &kTemplate, sizeof(DialogTemplate)}}};

// The comma expression registers the environment as a side effect of initialising a constant,
// before main runs. It has to stand below kResources, because initialisers in one file run from
// top to bottom. GoogleTest takes ownership of the object, so it is not deleted here.
const bool kRegistered = (::testing::AddGlobalTestEnvironment(new test_support::ResourceModule(kResources)), true);

// The Select Page dialog's layout: the tree stretches, the buttons move, the note stays.
class CPageDialog : public CResizableDialog {
public:
    CPageDialog() : CResizableDialog(IDD_RESIZABLE, nullptr) {}

    const LAYOUT_ENTRY* GetLayoutTable() const override
    {
        // Static, because the caller gets a pointer that must outlive this call. The entry with id
        // -1 ends the table.
        static constexpr LAYOUT_ENTRY table[] = {
            {IDC_TREE, LAYOUT_SIZE_X | LAYOUT_SIZE_Y},
            {IDOK, LAYOUT_MOVE_X | LAYOUT_MOVE_Y},
            {IDCANCEL, LAYOUT_MOVE_X | LAYOUT_MOVE_Y},
            {4711, LAYOUT_MOVE_X},  // no such control: skipped
            {-1, 0},
        };
        return table;
    }

protected:
    BOOL OnInitDialog() override
    {
        CResizableDialog::OnInitDialog();
        // Comes after the base class call, so that the controls exist when their positions are
        // recorded. The second argument makes the starting size the minimum: with FALSE the
        // minimum reads back as (-1, -1).
        InitLayout(TRUE, TRUE, 0);
        return TRUE;
    }
};

// Works in client coordinates, so a window that has been moved on the screen compares equal. The
// control must exist, since its pointer is used unchecked.
CRect ChildRect(const CWnd& dialog, int id)
{
    CRect rect;
    dialog.GetDlgItem(id)->GetWindowRect(rect);
    dialog.ScreenToClient(rect);
    return rect;
}

// Stretching keeps the top left corner and moves the other two edges; otherwise the whole
// rectangle shifts. It changes its own copy, so the fixture's starting rectangle stays intact.
CRect Moved(CRect r, int dx, int dy, bool stretch)
{
    if (stretch) {
        r.right += dx;
        r.bottom += dy;
    } else {
        r.OffsetRect(dx, dy);
    }
    return r;
}

class ResizableDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dialog.Create(IDD_RESIZABLE, nullptr));
        dialog.ShowWindow(SW_SHOW);
        // Measuring has to wait until the window is placed, or the starting rectangles could
        // belong to a size the window does not keep.
        ASSERT_TRUE(test_support::WaitForWindowPlaced(W(dialog)));
        dialog.GetClientRect(client);
        dialog.GetWindowRect(window);
        tree = ChildRect(dialog, IDC_TREE);
        ok = ChildRect(dialog, IDOK);
        cancel = ChildRect(dialog, IDCANCEL);
        note = ChildRect(dialog, IDC_NOTE);
        grip = ChildRect(dialog, IDC_SIZE_GRIP);
    }
    void TearDown() override
    {
        dialog.DestroyWindow();
        Pump();
    }

    // dx and dy are the growth since SetUp, not since the last step, so (0, 0) means back at the
    // start. The note has no layout entry and must not move at all.
    void ExpectPlacedFor(int dx, int dy)
    {
        EXPECT_EQ(ChildRect(dialog, IDC_TREE), Moved(tree, dx, dy, true));
        EXPECT_EQ(ChildRect(dialog, IDOK), Moved(ok, dx, dy, false));
        EXPECT_EQ(ChildRect(dialog, IDCANCEL), Moved(cancel, dx, dy, false));
        EXPECT_EQ(ChildRect(dialog, IDC_NOTE), note);
        CRect now;
        dialog.GetClientRect(now);
        EXPECT_EQ(ChildRect(dialog, IDC_SIZE_GRIP).BottomRight(), now.BottomRight());  // still in the corner
    }

    QWidget* Grip() const { return W(dialog.GetDlgItem(IDC_SIZE_GRIP)); }

    // Drags the grip by (dx, dy) on the screen in two steps, as a hand would: the grip moves
    // with the corner, so each step aims at a screen point.
    void DragGrip(int dx, int dy)
    {
        QWidget* handle = Grip();
        // A failed ASSERT leaves only this helper; the calling test goes on to its own checks.
        ASSERT_NE(handle, nullptr);
        ASSERT_NE(qobject_cast<QSizeGrip*>(handle), nullptr);
        const QSize before = W(dialog)->size();
        test_support::Drag(handle, QPoint(handle->width() / 2, handle->height() / 2), QPoint(dx, dy));
        // A window manager resizes in its own time; a drag that cannot change the size waits too.
        test_support::WaitFor([&] { return W(dialog)->size() != before; });
        Pump();
    }

    CPageDialog dialog;
    CRect client, window, tree, ok, cancel, note, grip;
};

}  // namespace

TEST_F(ResizableDialogTest, RecordsTheGripFirstAndSkipsMissingControls)
{
    ASSERT_TRUE(dialog.IsGripCreated());
    const auto& items = dialog.GetLayoutItems();
    // The grip plus the three table entries whose control exists; id 4711 drops out. The order of
    // the table is kept behind the grip.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(grip.Size(), CSize(GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYHSCROLL)));
    EXPECT_EQ(items[0].nID, IDC_SIZE_GRIP);
    EXPECT_EQ(items[0].dwFlags, LAYOUT_MOVE_X | LAYOUT_MOVE_Y | LAYOUT_REPAINT);
    EXPECT_EQ(items[1].nID, IDC_TREE);
    EXPECT_EQ(items[3].nID, IDCANCEL);
    EXPECT_EQ(grip.BottomRight(), client.BottomRight());
    EXPECT_EQ(dialog.GetMinTrackSize(), window.Size());
    // Recording again adds no second grip.
    dialog.InitLayout(TRUE, FALSE, 0);
    EXPECT_FALSE(dialog.IsGripCreated());
    EXPECT_EQ(dialog.GetLayoutItems().size(), 3u);
    EXPECT_EQ(dialog.GetMinTrackSize(), CSize(-1, -1));
}

TEST_F(ResizableDialogTest, DraggingTheGripStretchesTheTreeAndMovesTheButtons)
{
    DragGrip(100, 50);
    CRect now;
    dialog.GetClientRect(now);
    // Fatal, because the positions below are only meaningful if the client area grew by exactly
    // this much.
    ASSERT_EQ(now.Size(), CSize(client.Width() + 100, client.Height() + 50));
    ExpectPlacedFor(100, 50);
    SaveScreenshot(W(dialog), "resizable-dialog.png");

    // And back: positions come from the recorded layout, so nothing drifts.
    dialog.SetWindowPos(nullptr, 0, 0, window.Width(), window.Height(), SWP_NOMOVE | SWP_NOZORDER);
    // A window manager resizes in its own time.
    test_support::WaitFor([&] { return W(dialog)->size() == QSize(client.Width(), client.Height()); });
    Pump();
    ExpectPlacedFor(0, 0);
}

TEST_F(ResizableDialogTest, CannotBeMadeSmallerThanAtTheStart)
{
    DragGrip(-120, -80);
    CRect after;
    dialog.GetWindowRect(after);
    // The whole window is compared, since the minimum is the window size recorded at the start.
    EXPECT_EQ(after.Size(), window.Size());
    ExpectPlacedFor(0, 0);
}

TEST_F(ResizableDialogTest, MaximisingHidesTheGripAndRestoringBringsItBack)
{
    dialog.ShowWindow(SW_MAXIMIZE);
    // A window manager maximises in its own time: the state, then the size it gives.
    ASSERT_TRUE(test_support::WaitFor([&] { return dialog.IsZoomed() && W(dialog)->width() == GetSystemMetrics(SM_CXSCREEN); }));
    Pump();
    CRect now;
    dialog.GetClientRect(now);
    EXPECT_EQ(now.Width(), GetSystemMetrics(SM_CXSCREEN));
    EXPECT_FALSE(dialog.GetDlgItem(IDC_SIZE_GRIP)->IsWindowVisible());
    // The growth depends on the screen, so it is computed from the measured client area instead of
    // being written as fixed numbers.
    ExpectPlacedFor(now.Width() - client.Width(), now.Height() - client.Height());

    dialog.ShowWindow(SW_RESTORE);
    // Both conditions are needed, as the state can change before the size does.
    const bool restored = test_support::WaitFor([&] { return !dialog.IsZoomed() && W(dialog)->size() == QSize(client.Width(), client.Height()); });
    ASSERT_TRUE(restored) << "zoomed " << dialog.IsZoomed() << " size " << W(dialog)->width() << " x " << W(dialog)->height();
    Pump();
    dialog.GetClientRect(now);
    EXPECT_EQ(now.Size(), client.Size());
    EXPECT_TRUE(dialog.GetDlgItem(IDC_SIZE_GRIP)->IsWindowVisible());
    ExpectPlacedFor(0, 0);
}

TEST_F(ResizableDialogTest, MinimisingLeavesTheControlsInPlace)
{
    // The message is sent directly and carries a client size of 0 × 0. If it were laid out like
    // any other size, the buttons would shift left and up by the whole starting client size.
    dialog.SendMessage(WM_SIZE, SIZE_MINIMIZED, 0);
    ExpectPlacedFor(0, 0);
    EXPECT_TRUE(dialog.GetDlgItem(IDC_SIZE_GRIP)->IsWindowVisible());
}
