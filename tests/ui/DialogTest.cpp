// Dialogs from templates: geometry in dialog units, initial list entries, the modal loop and its
// results, data exchange in both directions, and the integer check with its message and focus.

#include "tests/ui/SampleTemplates.h"
#include "tests/ui/UiTest.h"
#include "tests/support/Screenshot.h"

#include "platform/system/MessageBox.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/SystemMetrics.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>

#include <vector>

using uitest::W;

namespace {

// The dialog most tests here run. A test presets the public members before DoModal, the base
// class's initial exchange copies them into the controls, and OK copies the controls back. The
// test then compares the members after DoModal has returned, when the window is gone but the
// object still exists.
class SampleDialog : public CDialog {
public:
    SampleDialog() : CDialog(IDD_SAMPLE) {}

    CString m_strName;
    int m_nCount = 0;
    // Zero-based entry of the colour combo, so 2 is "Blue". -1 stands for no selection, both as
    // the start value and as what the exchange stores when nothing is selected.
    int m_nColour = -1;
    CString m_strFruit;
    CEdit m_editName;
    CComboBox m_comboColours;
    int m_nInitCalls = 0;
    // Runs once the controls exist and have been filled from the members. It may call EndDialog
    // itself, in which case DoModal returns without any key or click.
    std::function<void(SampleDialog&)> onInit;

protected:
    void DoDataExchange(CDataExchange* dx) override
    {
        // One function serves both directions; dx says whether members are loaded into controls or
        // saved from them. The first pass also binds the two control objects, which is why onInit
        // can already use m_comboColours.
        DDX_Control(dx, IDC_NAME, m_editName);
        DDX_Control(dx, IDC_COLOURS, m_comboColours);
        DDX_Text(dx, IDC_NAME, m_strName);
        DDX_Text(dx, IDC_COUNT, m_nCount);
        DDX_CBIndex(dx, IDC_COLOURS, m_nColour);
        DDX_Text(dx, IDC_FRUIT, m_strFruit);
    }
    BOOL OnInitDialog() override
    {
        // The base call makes the initial exchange from members to controls. It has to precede
        // onInit, whose callers read and change controls that are already filled.
        CDialog::OnInitDialog();
        ++m_nInitCalls;
        if (onInit) onInit(*this);
        return TRUE;
    }
};

// Catches the framework's message boxes for one test.
class MessageBoxCatcher {
public:
    // Installing the handler returns the one it replaces, which is kept for the destructor. The
    // lambda captures this, so the object must neither move nor be copied while it is installed.
    MessageBoxCatcher()
    {
        m_previous = AfxSetMessageBoxHandler([this](LPCWSTR text, UINT) {
            // Each box is recorded and answered with IDOK at once, so a failing exchange does not
            // wait for a user.
            texts.emplace_back(text);
            return IDOK;
        });
    }
    // Puts the earlier handler back. Catchers that overlap must therefore end in reverse order of
    // creation, as nested scopes do.
    ~MessageBoxCatcher() { AfxSetMessageBoxHandler(m_previous); }
    MessageBoxCatcher(const MessageBoxCatcher&) = delete;
    MessageBoxCatcher& operator=(const MessageBoxCatcher&) = delete;

    std::vector<CString> texts;

private:
    MessageBoxHandler m_previous;
};

// The rectangle is relative to the control's parent, in pixels. A missing control gives a null
// rectangle, so the comparison fails with a readable message instead of dereferencing a null
// pointer.
QRect Geometry(const CWnd& dialog, int id)
{
    CWnd* item = dialog.GetDlgItem(id);
    return item ? W(item)->geometry() : QRect();
}

TEST(DialogTest, MissingTemplateGivesMinusOne)
{
    // No template has this number, so there is no window and no modal loop to close; that is why
    // no WhenModal callback is set up.
    CDialog dialog(4242);
    EXPECT_EQ(dialog.DoModal(), -1);
}

TEST(DialogTest, TemplateIsLaidOutInDialogUnitsWithItsInitialEntries)
{
    SampleDialog dialog;
    // The callback has to be registered before DoModal, which does not return until the dialog
    // ends. The callback checks the open window and then closes it.
    uitest::WhenModal([&](QWidget* modal) {
        // 6 × 13 base units at 96 dpi: x · 1.5, y · 1.625.
        EXPECT_EQ(modal->size(), QSize(480, 293));
        EXPECT_EQ(modal->windowTitle(), QStringLiteral("Sample"));
        // Fractions are rounded to whole pixels: 14 units down are 22.75 and give 23, and a height
        // of 12 units is 19.5 and gives 20. Widths work the same way, 100 units being 150 pixels.
        EXPECT_EQ(Geometry(dialog, IDC_NAME), QRect(75, 23, 150, 20));
        EXPECT_EQ(Geometry(dialog, IDOK), QRect(312, 260, 75, 23));
        auto* colours = qobject_cast<QComboBox*>(W(dialog.GetDlgItem(IDC_COLOURS)));
        ASSERT_NE(colours, nullptr);
        // The two combos cover both kinds: this one only offers its list, while the fruit combo
        // below also takes typed text, which is why its member is a string and not an index.
        EXPECT_FALSE(colours->isEditable());
        ASSERT_EQ(colours->count(), 3);
        EXPECT_EQ(colours->itemText(0), QStringLiteral("Red"));
        EXPECT_EQ(colours->itemText(2), QStringLiteral("Blue"));
        auto* fruit = qobject_cast<QComboBox*>(W(dialog.GetDlgItem(IDC_FRUIT)));
        ASSERT_NE(fruit, nullptr);
        EXPECT_TRUE(fruit->isEditable());
        EXPECT_EQ(fruit->itemText(0), QStringLiteral("Apple"));  // sorted, ignoring case
        EXPECT_EQ(fruit->itemText(1), QStringLiteral("banana"));
        EXPECT_EQ(fruit->itemText(2), QStringLiteral("pear"));
        // A real font, not empty boxes.
        EXPECT_TRUE(QFontInfo(modal->font()).exactMatch() || QFontInfo(modal->font()).family().contains(u"Liberation"));
        test_support::SaveScreenshot(modal, QStringLiteral("sample-dialog.png"));
        // Escape ends the modal loop with IDCANCEL. Without a closing key DoModal below would keep
        // waiting.
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.m_nInitCalls, 1);
    uitest::Pump();
}

// Follows the values all the way round: members to controls when the dialog opens, changes made in
// the controls, and controls back to members when Enter acts as OK. The count is left alone, so it
// must survive the trip from 5 to "5" and back.
TEST(DialogTest, EnterSavesTheControlsAndEndsWithOk)
{
    SampleDialog dialog;
    dialog.m_strName = u"before";
    dialog.m_nCount = 5;
    dialog.m_nColour = 1;
    uitest::WhenModal([&](QWidget* modal) {
        auto* name = qobject_cast<QLineEdit*>(W(dialog.m_editName));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), QStringLiteral("before"));
        EXPECT_EQ(uitest::Text(dialog.GetDlgItem(IDC_COUNT)), CString(u"5"));
        EXPECT_EQ(dialog.m_comboColours.GetCurSel(), 1);
        // Selecting everything first makes the typed text replace "before"; otherwise it would be
        // added to it.
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("after"));
        // Changes only the control. m_nColour still holds 1 until the exchange on OK stores 2.
        dialog.m_comboColours.SetCurSel(2);
        QTest::keyClick(modal, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_strName, CString(u"after"));
    EXPECT_EQ(dialog.m_nColour, 2);
    EXPECT_EQ(dialog.m_nCount, 5);
    EXPECT_EQ(dialog.m_editName.m_hWnd, nullptr);  // the control objects let go with the window
    uitest::Pump();
}

TEST(DialogTest, CancelKeepsTheMembers)
{
    SampleDialog dialog;
    dialog.m_strName = u"kept";
    uitest::WhenModal([&](QWidget* modal) {
        // The typed text reaches the edit, but Escape ends the dialog without saving, so m_strName
        // keeps the value set before DoModal.
        QTest::keyClicks(W(dialog.m_editName), QStringLiteral(" typed"));
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.m_strName, CString(u"kept"));
    uitest::Pump();
}

TEST(DialogTest, IntegerFieldAcceptsSignedNumbersAndRefusesEverythingElse)
{
    struct Case {
        const char16_t* text;
        bool accepted;
        int value;
    };
    // The cases reach both ends of a 32-bit int: 2147483647 is taken and 2147483648, one more, is
    // refused. Spaces around a number are allowed, a space inside it is not, and neither an empty
    // field nor a lone sign counts as zero. The smallest value is written as a subtraction that
    // stays within int throughout, since the literal 2147483648 does not fit one.
    const Case cases[] = {
        {u"42", true, 42},        {u" -7 ", true, -7},        {u"+3", true, 3},
        {u"2147483647", true, 2147483647}, {u"-2147483648", true, -2147483647 - 1},
        {u"", false, 0},          {u"12a", false, 0},         {u"abc", false, 0},
        {u"2147483648", false, 0}, {u"1 2", false, 0},        {u"-", false, 0},
    };
    for (const Case& c : cases) {
        SampleDialog dialog;
        // 99 appears in none of the cases, so finding it afterwards proves that a refused text
        // left the member untouched.
        dialog.m_nCount = 99;
        MessageBoxCatcher boxes;
        BOOL saved = FALSE;
        CWnd* focus = nullptr;
        // The save is called directly so that its result can be read. Ending with IDCANCEL avoids
        // a second save, which would show a second message for a refused text.
        dialog.onInit = [&](SampleDialog& d) {
            d.SetDlgItemText(IDC_COUNT, c.text);
            saved = d.UpdateData(TRUE);
            focus = CWnd::GetFocus();
            d.EndDialog(IDCANCEL);
        };
        dialog.DoModal();
        const CString text(c.text);
        EXPECT_EQ(saved != FALSE, c.accepted) << text.ToUtf8();
        if (c.accepted) {
            EXPECT_EQ(dialog.m_nCount, c.value) << text.ToUtf8();
            EXPECT_TRUE(boxes.texts.empty());
        } else {
            EXPECT_EQ(dialog.m_nCount, 99) << text.ToUtf8();
            // Exactly one message is expected: a refused field reports itself once, however the
            // dialog is ended afterwards.
            ASSERT_EQ(boxes.texts.size(), 1u) << text.ToUtf8();
            EXPECT_EQ(boxes.texts[0], CString(u"Please enter an integer."));
        }
        (void)focus;
        uitest::Pump();
    }
}

// A failed save must cancel the closing, not the dialog. The first click on OK finds "12x", shows
// the message and returns to the field; the second finds "12", saves it and ends with IDOK.
TEST(DialogTest, BadIntegerKeepsTheDialogOpenWithTheFocusOnTheField)
{
    SampleDialog dialog;
    MessageBoxCatcher boxes;
    uitest::WhenModal([&](QWidget* modal) {
        CWnd* count = dialog.GetDlgItem(IDC_COUNT);
        count->SetWindowText(u"12x");
        // The click is handled before mouseClick returns, so the message, the focus and the
        // selection can be checked straight after it.
        QTest::mouseClick(W(dialog.GetDlgItem(IDOK)), Qt::LeftButton);
        EXPECT_TRUE(modal->isVisible());
        EXPECT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(CWnd::GetFocus(), count);
        auto* edit = qobject_cast<QLineEdit*>(W(count));
        // The refused text is selected as a whole, so that the user's next key replaces it.
        EXPECT_EQ(edit->selectedText(), QStringLiteral("12x"));
        count->SetWindowText(u"12");
        QTest::mouseClick(W(dialog.GetDlgItem(IDOK)), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_nCount, 12);
    uitest::Pump();
}

TEST(DialogTest, EditStylesMaskRefuseAndHint)
{
    SampleDialog dialog;
    // The styles come from the template and are checked as soon as the controls exist; the
    // behaviour that needs real focus and keys follows in the modal callback.
    dialog.onInit = [](SampleDialog& d) {
        auto* password = qobject_cast<QLineEdit*>(W(d.GetDlgItem(IDC_PASSWORD)));
        ASSERT_NE(password, nullptr);
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        auto* fixed = qobject_cast<QLineEdit*>(W(d.GetDlgItem(IDC_READONLY)));
        EXPECT_TRUE(fixed->isReadOnly());
        // The style bit and the Qt property must agree: code that asks GetStyle sees the same
        // read-only state that the widget enforces.
        EXPECT_TRUE(d.GetDlgItem(IDC_READONLY)->GetStyle() & ES_READONLY);
    };
    uitest::WhenModal([&](QWidget* modal) {
        auto* fixed = qobject_cast<QLineEdit*>(W(dialog.GetDlgItem(IDC_READONLY)));
        QTest::keyClicks(fixed, QStringLiteral("xyz"));
        EXPECT_EQ(fixed->text(), QStringLiteral("fixed"));

        // The hint shows while the edit is empty and unfocused; it is never the edit's text.
        CEdit& name = dialog.m_editName;
        name.SetWindowText(u"");
        name.SetCueBanner(u"YYYY-MM-DD");
        auto* edit = qobject_cast<QLineEdit*>(W(name));
        // The focus is sent to another field first, because the hint is withdrawn while the edit
        // itself has it.
        dialog.GetDlgItem(IDC_COUNT)->SetFocus();
        EXPECT_EQ(edit->placeholderText(), QStringLiteral("YYYY-MM-DD"));
        EXPECT_EQ(name.GetCueBanner(), CString(u"YYYY-MM-DD"));
        name.SetFocus();
        EXPECT_TRUE(edit->placeholderText().isEmpty());
        EXPECT_EQ(uitest::Text(&name), CString());
        dialog.GetDlgItem(IDC_COUNT)->SetFocus();
        EXPECT_EQ(edit->placeholderText(), QStringLiteral("YYYY-MM-DD"));

        // A label's mnemonic moves the focus to the control after it.
        QTest::keyClick(modal, Qt::Key_N, Qt::AltModifier);
        EXPECT_EQ(CWnd::GetFocus(), &name);
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    uitest::Pump();
}

// Two dialogs, one for each direction. Loading an index past the end selects nothing, and saving
// from a combo without a selection stores -1.
TEST(DialogTest, IndexExchangeGivesMinusOneWithoutSelection)
{
    SampleDialog dialog;
    dialog.m_nColour = 7;  // no such entry: nothing is selected
    dialog.onInit = [](SampleDialog& d) {
        EXPECT_EQ(d.m_comboColours.GetCurSel(), CB_ERR);
        d.EndDialog(IDOK);
    };
    dialog.DoModal();
    SampleDialog second;
    second.m_nColour = 7;
    // Here the save overwrites the member: 7 selected nothing on loading, so it comes back as -1
    // and not as the number that was put in.
    second.onInit = [](SampleDialog& d) {
        EXPECT_TRUE(d.UpdateData(TRUE));
        EXPECT_EQ(d.m_nColour, -1);
        d.EndDialog(IDOK);
    };
    second.DoModal();
    uitest::Pump();
}

}  // namespace

namespace {

// Exchanges with a control number that the template does not contain, and keeps the result of that
// exchange for the test.
class BrokenDialog : public CDialog {
public:
    BrokenDialog() : CDialog(IDD_SAMPLE) {}
    CString m_strValue;
    // Starts as TRUE, so a FALSE afterwards can only come from the exchange in OnInitDialog.
    BOOL loaded = TRUE;

protected:
    void DoDataExchange(CDataExchange* dx) override { DDX_Text(dx, 4711, m_strValue); }
    BOOL OnInitDialog() override
    {
        // The base class's OnInitDialog is left out on purpose of the count: it would run the
        // exchange as well, and the test expects exactly one message.
        loaded = UpdateData(FALSE);
        EndDialog(IDCANCEL);
        return TRUE;
    }
};

TEST(DialogTest, ExchangeWithAControlTheTemplateLacksFailsWithAMessage)
{
    MessageBoxCatcher boxes;
    BrokenDialog dialog;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_FALSE(dialog.loaded);
    ASSERT_EQ(boxes.texts.size(), 1u);
    uitest::Pump();
}

TEST(DialogTest, NextAndPreviousControlFollowTheTabOrderAndSkipWhatTakesNoTab)
{
    SampleDialog dialog;
    uitest::WhenModal([&](QWidget* modal) {
        CWnd* name = dialog.GetDlgItem(IDC_NAME);
        CWnd* count = dialog.GetDlgItem(IDC_COUNT);
        name->SetFocus();
        // Moves on from whichever control has the focus, hence the SetFocus before it.
        dialog.NextDlgCtrl();
        EXPECT_EQ(CWnd::GetFocus(), count);
        dialog.PrevDlgCtrl();
        EXPECT_EQ(CWnd::GetFocus(), name);
        // A hidden control is passed over.
        count->ShowWindow(SW_HIDE);
        dialog.NextDlgCtrl();
        // Only the hidden control is ruled out, since the test does not depend on which one comes
        // next; the line below makes sure that the focus stayed inside the dialog.
        EXPECT_NE(CWnd::GetFocus(), count);
        EXPECT_TRUE(modal->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    uitest::Pump();
}

// An owner window shown at a place on the screen, once the window system has put it there.
class OwnerWindow {
public:
    // Returns only when the window is exposed and its frame has reached the requested corner,
    // because a dialog centred over it earlier would use a stale position. The checks are EXPECT
    // since gtest's ASSERT macros contain a return and cannot be used in a constructor.
    OwnerWindow(int x, int y, int cx, int cy)
    {
        EXPECT_TRUE(m_wnd.CreateEx(0, u"Owner", u"Owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, x, y, cx, cy, nullptr, 0));
        QWidget* w = W(m_wnd);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w));
        EXPECT_TRUE(uitest::WaitUntil([&] { return w->frameGeometry().topLeft() == QPoint(x, y); }))
            << "the owner stays at " << w->frameGeometry().x() << ", " << w->frameGeometry().y();
    }
    ~OwnerWindow() { m_wnd.DestroyWindow(); }
    OwnerWindow(const OwnerWindow&) = delete;
    OwnerWindow& operator=(const OwnerWindow&) = delete;

    CWnd* get() { return &m_wnd; }

private:
    CWnd m_wnd;
};

TEST(DialogTest, CentringKeepsTheDialogAndItsButtonsOnTheScreen)
{
    struct Case {
        const char* where;
        QRect owner;
        bool centred;  // whether the dialog fits centred over the owner
    };
    // The available area leaves out panels and task bars, so a dialog inside it is not covered by
    // them.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // At 96 dpi the dialog is 480 pixels wide. The bottom right owner is 300 wide and starts 150
    // before the right edge, so its centre lies on that edge and a centred dialog would reach
    // about 240 pixels beyond it. The top left owner has its centre 60 pixels in, so the dialog
    // would start about 180 too far left.
    const Case cases[] = {
        {"middle", QRect(screen.center() - QPoint(300, 200), QSize(600, 400)), true},
        {"bottom right corner", QRect(screen.right() - 150, screen.bottom() - 100, 300, 200), false},
        {"top left corner", QRect(screen.left(), screen.top(), 120, 80), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // Declared before the dialog, so the owner is destroyed after it.
        OwnerWindow owner(c.owner.x(), c.owner.y(), c.owner.width(), c.owner.height());
        SampleDialog dialog;
        dialog.m_pParentWnd = owner.get();
        uitest::WhenModal([&](QWidget* modal) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(modal));
            // The window system may place the frame some time after the window appears, so the
            // position is awaited and not read once.
            EXPECT_TRUE(uitest::WaitUntil([&] { return screen.contains(modal->frameGeometry()); }))
                << "frame at " << modal->frameGeometry().x() << ", " << modal->frameGeometry().y() << " size "
                << modal->frameGeometry().width() << " x " << modal->frameGeometry().height();
            const QWidget* ok = W(dialog.GetDlgItem(IDOK));
            // The button's own geometry is relative to its parent; mapToGlobal turns it into
            // screen coordinates, which is what the available area is given in.
            EXPECT_TRUE(screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
            if (c.centred) {
                const QPoint offset = modal->frameGeometry().center() - W(owner.get())->frameGeometry().center();
                // Manhattan length is the sum of both distances, so 2 allows one pixel on each
                // axis, as arises when odd sizes are halved.
                EXPECT_LE(offset.manhattanLength(), 2);
            }
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        uitest::Pump();
    }
}

TEST(DialogTest, ModalDialogsNestAndEachReturnsItsOwnResult)
{
    SampleDialog outer;
    SampleDialog inner;
    inner.m_strName = u"inner";
    INT_PTR innerResult = 0;
    uitest::WhenModal([&](QWidget* outerWindow) {
        // Registered from within the outer dialog's callback, so it meets the inner window.
        // inner.DoModal then runs its own loop inside this callback, and the outer dialog goes on
        // only after that loop has ended.
        uitest::WhenModal([&](QWidget* innerWindow) {
            EXPECT_NE(innerWindow, outerWindow);
            EXPECT_FALSE(outerWindow->isEnabled() && outerWindow->isActiveWindow());
            QTest::keyClick(innerWindow, Qt::Key_Return);
        });
        innerResult = inner.DoModal();
        EXPECT_TRUE(outerWindow->isVisible());
        QTest::keyClick(outerWindow, Qt::Key_Escape);
    });
    EXPECT_EQ(outer.DoModal(), IDCANCEL);
    EXPECT_EQ(innerResult, IDOK);
    EXPECT_EQ(inner.m_strName, CString(u"inner"));
    uitest::Pump();
}

}  // namespace

namespace {

TEST(DialogTest, DialogUnitsScaleWithTheScreenResolution)
{
    struct Case {
        int dpi;
        int x;
        int y;
    };
    // 100 units across and down: 6 and 13 pixels per 4 and 8 units at 96 dpi.
    const Case cases[] = {{96, 150, 163}, {120, 188, 203}, {144, 225, 244}, {192, 300, 325}};
    for (const Case& c : cases) {
        // Scaling comes before the single rounding. At 192 dpi 100 units down are 162.5 · 2 = 325,
        // whereas doubling the rounded 163 would give 326; at 120 dpi 203.125 gives 203.
        AfxSetScreenDpi(c.dpi);
        EXPECT_EQ(MapDialogUnitsX(100), c.x) << c.dpi;
        EXPECT_EQ(MapDialogUnitsY(100), c.y) << c.dpi;
    }
    // The resolution is global state. Zero withdraws the setting, and the 96 dpi values checked
    // below are the ones the layout test in this file relies on.
    AfxSetScreenDpi(0);
    EXPECT_EQ(MapDialogUnitsX(4), 6);
    EXPECT_EQ(MapDialogUnitsY(8), 13);
}

}  // namespace
