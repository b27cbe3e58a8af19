// The window classes: the toolkit widget behind each class name and the class's own processing
// of the control messages.

#include "platform/ui/ControlClasses.h"

#include "platform/ui/CommCtrl.h"
#include "platform/ui/ListWidget.h"
#include "platform/ui/Painting.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/SystemMetrics.h"
#include "platform/ui/WindowClass.h"
#include "platform/ui/WindowStyles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSizeGrip>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using uidetail::FromQt;
using uidetail::HandleOf;
using uidetail::ToQt;

namespace {

// Gives each window class name a Qt widget and a procedure that answers its messages. MakeControl
// picks the pair; several procedures cast the handle's widget to the type made there, so a widget
// and its procedure must stay matched. Messages come in through the procedure, and those it does
// not know go on to CommonWindowProc. In the other direction, Qt signals and events look up the
// handle with HandleOf and become commands, notifications or scroll messages; a widget with no
// handle yet stays silent. WidgetText and SetWidgetText reach the text of any widget kind, which
// the spin control uses for its buddy.
bool SameClass(const CString& a, LPCWSTR b) { return a.CompareNoCase(b) == 0; }

// ---- self-painting windows -------------------------------------------------------------------

class SurfaceWidget : public QWidget {
public:
    explicit SurfaceWidget(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    // Keeps the window's picture on the handle and redraws it only when it is marked invalid or
    // the size has changed; other paint events just copy it to the screen. Handlers of the erase
    // and paint messages may destroy the window, hence the IsLive test before each further use of
    // the handle.
    void paintEvent(QPaintEvent*) override
    {
        const HWND h = HandleOf(this);
        if (!h) return;
        const QSize size = this->size();
        if (h->surface.size() != size) {
            h->surface = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
            h->invalid = true;
        }
        if (h->invalid) {
            // Cleared before the messages go out, so a handler that marks the window invalid again
            // is not overruled.
            h->invalid = false;
            COLORREF background = 0;
            h->surface.fill(AfxGetClassBackground(h->className, background) ? QtBridge::ToQColor(background)
                                                                            : palette().color(QPalette::Base));
            if (const HDC hdc = CreateSurfaceDC(h, &h->surface)) {
                uidetail::Dispatch(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0);
                DeleteSurfaceDC(hdc);
            }
            if (uidetail::IsLive(h)) uidetail::Dispatch(h, WM_PAINT, 0, 0);
        }
        if (!uidetail::IsLive(h)) return;
        QPainter painter(this);
        painter.drawImage(0, 0, h->surface);
    }
};

// ---- buttons -----------------------------------------------------------------------------------

void ConnectClicked(QAbstractButton* button)
{
    // The handle is looked up at each click, since none need exist when the signal is connected.
    // Qt emits clicked for a user's click and for click(), not for setChecked, so BM_CLICK
    // notifies the parent and BM_SETCHECK does not.
    QObject::connect(button, &QAbstractButton::clicked, button, [button]() {
        if (const HWND h = HandleOf(button)) uidetail::NotifyCommand(h, BN_CLICKED);
    });
}

// A push button. With the owner-draw style (which may be added after creation) the parent, or
// the control itself through reflection, draws the whole face on WM_DRAWITEM into the button's
// picture.
class PushButtonWidget : public QPushButton {
public:
    explicit PushButtonWidget(QWidget* parent) : QPushButton(parent) {}

protected:
    // Reads the style at every paint, so a switch to or from owner draw through BM_SETSTYLE takes
    // effect at the next one. An owner-drawn face is composed in m_picture, starting from the
    // plain button colour, and what is drawn through the DC during WM_DRAWITEM is then copied to
    // the widget.
    void paintEvent(QPaintEvent* event) override
    {
        const HWND h = HandleOf(this);
        if (!h || (h->style & BS_TYPEMASK) != BS_OWNERDRAW) {
            QPushButton::paintEvent(event);
            return;
        }
        if (m_picture.size() != size()) m_picture = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        m_picture.fill(palette().color(QPalette::Button));
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_BUTTON;
        dis.CtlID = h->id;
        dis.itemAction = ODA_DRAWENTIRE;
        if (isDown()) dis.itemState |= ODS_SELECTED;
        if (hasFocus()) dis.itemState |= ODS_FOCUS;
        if (!isEnabled()) dis.itemState |= ODS_DISABLED;
        dis.hwndItem = h;
        dis.hDC = CreateSurfaceDC(h, &m_picture);
        dis.rcItem = {0, 0, width(), height()};
        if (const HWND ph = uidetail::ParentHandleOf(this)) {
            uidetail::Dispatch(ph, WM_DRAWITEM, h->id, reinterpret_cast<LPARAM>(&dis));
        }
        if (dis.hDC) DeleteSurfaceDC(dis.hDC);
        QPainter painter(this);
        painter.drawImage(0, 0, m_picture);
    }

private:
    QImage m_picture;
};

// Check and radio styles map to the same widgets with or without the automatic form. Group boxes
// get no click connection and are not a QAbstractButton, so ButtonProc must cope with a null
// button. Every remaining type, owner draw included, becomes a PushButtonWidget, which sorts out
// owner draw when it paints.
QWidget* MakeButton(DWORD style, QWidget* parent)
{
    switch (style & BS_TYPEMASK) {
    case BS_GROUPBOX: return new QGroupBox(parent);
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX: {
        auto* b = new QCheckBox(parent);
        ConnectClicked(b);
        return b;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
        auto* b = new QRadioButton(parent);
        ConnectClicked(b);
        return b;
    }
    default: {
        auto* b = new PushButtonWidget(parent);
        b->setDefault((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        ConnectClicked(b);
        return b;
    }
    }
}

LRESULT ButtonProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* button = qobject_cast<QAbstractButton*>(h->widget);
    switch (message) {
    case BM_GETCHECK: return button && button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
        if (button) button->setChecked(wParam == BST_CHECKED);
        return 0;
    case BM_CLICK:
        if (button) button->click();
        return 0;
    case BM_GETSTATE: return button && button->isDown() ? BST_PUSHED : 0;
    case BM_SETSTYLE:
        // Only the low word is the button's own style; the window style above it stays. With style
        // 0x50010000 and wParam 0x000B the result is 0x5001000B. The widget itself is not
        // exchanged, so a push button given a check box style remains a push button.
        h->style = (h->style & ~0xFFFFu) | static_cast<DWORD>(wParam & 0xFFFF);
        if (auto* push = qobject_cast<QPushButton*>(h->widget)) push->setDefault((wParam & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        if (lParam) h->widget->update();
        return 0;
    default: return uidetail::CommonWindowProc(h, message, wParam, lParam);
    }
}

// ---- edits -------------------------------------------------------------------------------------

// The grey hint shows while the edit is empty and has no focus.
class EditWidget : public QLineEdit {
public:
    explicit EditWidget(QWidget* parent) : QLineEdit(parent) {}

    // m_cue keeps the hint while focus blanks the placeholder, so EM_GETCUEBANNER can return it at
    // any time and focusOutEvent can put it back.
    void SetCue(const QString& cue)
    {
        m_cue = cue;
        setPlaceholderText(hasFocus() ? QString() : cue);
    }
    const QString& Cue() const { return m_cue; }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        setPlaceholderText(QString());
        QLineEdit::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override
    {
        setPlaceholderText(m_cue);
        QLineEdit::focusOutEvent(event);
    }

private:
    QString m_cue;
};

QWidget* MakeEdit(DWORD style, QWidget* parent)
{
    auto* edit = new EditWidget(parent);
    if (style & ES_PASSWORD) edit->setEchoMode(QLineEdit::Password);
    if (style & ES_READONLY) edit->setReadOnly(true);
    if (!(style & WS_BORDER)) edit->setFrame(false);
    // textChanged reports changes made by code as well as typing, so SetWidgetText on an edit also
    // sends EN_CHANGE when the text differs.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit]() {
        if (const HWND h = HandleOf(edit)) uidetail::NotifyCommand(h, EN_CHANGE);
    });
    return edit;
}

LRESULT EditProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* edit = static_cast<EditWidget*>(h->widget);
    switch (message) {
    case EM_SETCUEBANNER:
        edit->SetCue(ToQt(reinterpret_cast<LPCWSTR>(lParam)));
        return TRUE;
    case EM_GETCUEBANNER: {
        const CString cue = FromQt(edit->Cue());
        auto* buffer = reinterpret_cast<char16_t*>(wParam);
        const int room = static_cast<int>(lParam);
        if (!buffer || room <= 0) return FALSE;
        // room counts the terminator too: for the cue "Search" and room 5 this copies "Sear" and
        // the zero, and still returns TRUE.
        const int n = std::min(cue.GetLength(), room - 1);
        std::copy(cue.GetString(), cue.GetString() + n, buffer);
        buffer[n] = u'\0';
        return TRUE;
    }
    case EM_SETREADONLY:
        edit->setReadOnly(wParam != 0);
        h->style = wParam ? (h->style | ES_READONLY) : (h->style & ~ES_READONLY);
        return TRUE;
    case EM_SETSEL: {
        const int start = static_cast<int>(wParam);
        const int end = static_cast<int>(lParam);
        // setSelection wants a start and a length. In "hello", 1 and 3 select two characters; 0
        // and -1 select all five, and 2 and 9 select the last three. A start of -1 clears the
        // selection whatever the end.
        if (start == -1) {
            edit->deselect();
        } else if (end == -1 || end > edit->text().size()) {
            edit->setSelection(start, static_cast<int>(edit->text().size()) - start);
        } else {
            edit->setSelection(start, end - start);
        }
        return 0;
    }
    case EM_LIMITTEXT:
        // Zero asks for the largest limit, here 32767, which is also Qt's default. Qt cuts text
        // already longer than the new limit.
        edit->setMaxLength(wParam == 0 ? 32767 : static_cast<int>(wParam));
        return 0;
    default: return uidetail::CommonWindowProc(h, message, wParam, lParam);
    }
}

// ---- combo boxes ---------------------------------------------------------------------------------

class ComboWidget : public QComboBox {
public:
    // The low two bits of the style choose the kind; the drop-down and simple kinds get an edit
    // field, the drop list does not. Selection and typing are reported through activated and
    // textEdited, which Qt emits for the user's actions only, so CB_SETCURSEL and WM_SETTEXT
    // trigger neither notification.
    ComboWidget(DWORD style, QWidget* parent) : QComboBox(parent), m_sorted((style & CBS_SORT) != 0)
    {
        const DWORD kind = style & 0x3;
        setEditable(kind == CBS_DROPDOWN || kind == CBS_SIMPLE);
        // The toolkit completes typed text from the entries; the classic box keeps what is typed.
        if (isEditable()) setCompleter(nullptr);
        setInsertPolicy(QComboBox::NoInsert);
        setMaxVisibleItems(30);
        setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        QObject::connect(this, qOverload<int>(&QComboBox::activated), this, [this]() {
            if (const HWND h = HandleOf(this)) uidetail::NotifyCommand(h, CBN_SELCHANGE);
        });
        if (isEditable()) {
            QObject::connect(lineEdit(), &QLineEdit::textEdited, this, [this]() {
                if (const HWND h = HandleOf(this)) uidetail::NotifyCommand(h, CBN_EDITCHANGE);
            });
        }
    }

    // Sorted lists place a new entry before the first one that compares greater, ignoring case.
    int Add(const CString& text)
    {
        // Unsorted lists append. In a sorted one an equal entry does not stop the search, so "b"
        // put into A, B, C goes to index 2, behind the B already there.
        int index = count();
        if (m_sorted) {
            for (int i = 0; i < count(); ++i) {
                if (text.CompareNoCase(FromQt(itemText(i))) < 0) {
                    index = i;
                    break;
                }
            }
        }
        InsertKeepingSelection(index, text);
        return index;
    }

    // The toolkit selects the first entry put into an empty list; the classic list keeps none.
    void InsertKeepingSelection(int index, const CString& text)
    {
        const bool none = currentIndex() < 0;
        const QString saved = isEditable() ? currentText() : QString();
        insertItem(index, ToQt(text));
        // The order matters: setCurrentIndex(-1) also clears the edit field, so the saved text
        // goes back last.
        if (none) setCurrentIndex(-1);
        if (isEditable()) setEditText(saved);
    }

    // Prefix search ignoring case, starting after `after` (-1: from the top) and wrapping round.
    int FindPrefix(int after, const CString& prefix, bool exact) const
    {
        const int n = count();
        if (n == 0) return CB_ERR;
        // With four entries and after = 2 the visits run 3, 0, 1, 2, so the starting entry is
        // tried last and can match again. An after beyond the end starts from the top, like -1. An
        // empty prefix matches the first entry visited unless an exact match is asked for.
        const int start = (after < 0 || after >= n) ? 0 : after + 1;
        for (int k = 0; k < n; ++k) {
            const int i = (start + k) % n;
            const CString item = FromQt(itemText(i));
            const bool match = exact ? item.CompareNoCase(prefix) == 0
                                     : item.Left(prefix.GetLength()).CompareNoCase(prefix) == 0;
            if (match) return i;
        }
        return CB_ERR;
    }

private:
    bool m_sorted;
};

// n is the count before the message changes anything, and index has meaning only where wParam is a
// position. CB_INSERTSTRING takes a position out of range as the end and the searches take it as
// the top; the other messages that use one answer CB_ERR.
LRESULT ComboProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* combo = static_cast<ComboWidget*>(h->widget);
    const int n = combo->count();
    const int index = static_cast<int>(static_cast<std::intptr_t>(wParam));
    switch (message) {
    case CB_ADDSTRING: return combo->Add(CString(reinterpret_cast<LPCWSTR>(lParam)));
    case CB_INSERTSTRING: {
        const int at = index < 0 || index > n ? n : index;
        combo->InsertKeepingSelection(at, CString(reinterpret_cast<LPCWSTR>(lParam)));
        return at;
    }
    case CB_DELETESTRING: {
        if (index < 0 || index >= n) return CB_ERR;
        // The toolkit moves the selection to a neighbour of a deleted selected entry and rewrites
        // the edit field from the selection; the classic box keeps no selection and the text.
        const int selected = combo->currentIndex();
        const QString typed = combo->isEditable() ? combo->currentText() : QString();
        {
            // Blocks the combo's signals during the removal, so no listener hears of the neighbour
            // Qt picks for a moment. Deleting an entry above the selected one needs no care,
            // because Qt moves the index along.
            const QSignalBlocker quiet(combo);
            combo->removeItem(index);
            if (index == selected) combo->setCurrentIndex(-1);
        }
        if (combo->isEditable() && combo->currentText() != typed) combo->setEditText(typed);
        return combo->count();
    }
    case CB_RESETCONTENT:
        combo->clear();
        return CB_OKAY;
    case CB_GETCOUNT: return n;
    case CB_GETCURSEL: return combo->currentIndex();
    case CB_SETCURSEL:
        if (index < 0 || index >= n) {
            combo->setCurrentIndex(-1);
            return CB_ERR;
        }
        combo->setCurrentIndex(index);
        return index;
    case CB_GETLBTEXTLEN: return index < 0 || index >= n ? CB_ERR : combo->itemText(index).size();
    case CB_GETLBTEXT: {
        if (index < 0 || index >= n) return CB_ERR;
        const CString text = FromQt(combo->itemText(index));
        auto* buffer = reinterpret_cast<char16_t*>(lParam);
        if (!buffer) return CB_ERR;
        // Copies the terminator too, so the caller's buffer must hold CB_GETLBTEXTLEN plus one
        // characters; the message carries no buffer size.
        std::copy(text.GetString(), text.GetString() + text.GetLength() + 1, buffer);
        return text.GetLength();
    }
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
        return combo->FindPrefix(index, CString(reinterpret_cast<LPCWSTR>(lParam)), message == CB_FINDSTRINGEXACT);
    case CB_SELECTSTRING: {
        const int found = combo->FindPrefix(index, CString(reinterpret_cast<LPCWSTR>(lParam)), false);
        if (found != CB_ERR) combo->setCurrentIndex(found);
        return found;
    }
    case CB_GETITEMDATA:
        if (index < 0 || index >= n) return CB_ERR;
        // An entry that was never given data yields 0. The type must match the one CB_SETITEMDATA
        // stores, so that a full pointer-sized value comes back whole.
        return static_cast<LRESULT>(combo->itemData(index).value<qulonglong>());
    case CB_SETITEMDATA:
        if (index < 0 || index >= n) return CB_ERR;
        combo->setItemData(index, QVariant::fromValue<qulonglong>(static_cast<qulonglong>(lParam)));
        return CB_OKAY;
    case CB_SHOWDROPDOWN:
        if (wParam) combo->showPopup();
        else combo->hidePopup();
        return TRUE;
    case CB_GETDROPPEDSTATE: return combo->view() && combo->view()->isVisible();
    case WM_SETTEXT:
        if (!combo->isEditable()) return CB_ERR;
        combo->setEditText(ToQt(reinterpret_cast<LPCWSTR>(lParam)));
        return TRUE;
    default: return uidetail::CommonWindowProc(h, message, wParam, lParam);
    }
}

// ---- list view (report) and tree view: their messages go through CListCtrl/CTreeCtrl ----------

class TreeWidget : public QTreeWidget {
public:
    TreeWidget(DWORD style, QWidget* parent) : QTreeWidget(parent)
    {
        setHeaderHidden(true);
        setColumnCount(1);
        setRootIsDecorated((style & TVS_LINESATROOT) != 0);
        setItemsExpandable(true);
        setExpandsOnDoubleClick(true);
        setSelectionMode(QAbstractItemView::SingleSelection);
        QObject::connect(this, &QTreeWidget::itemExpanded, this,
                         [this](QTreeWidgetItem* item) { NotifyExpanded(item, TVE_EXPAND); });
        QObject::connect(this, &QTreeWidget::itemCollapsed, this,
                         [this](QTreeWidgetItem* item) { NotifyExpanded(item, TVE_COLLAPSE); });
        QObject::connect(this, &QTreeWidget::currentItemChanged, this,
                         [this](QTreeWidgetItem* now, QTreeWidgetItem* before) { NotifySelChanged(now, before); });
        QObject::connect(this, &QTreeWidget::itemDoubleClicked, this, [this]() {
            if (const HWND h = HandleOf(this)) {
                NMHDR nm;
                nm.code = NM_DBLCLK;
                uidetail::NotifyParent(h, nm);
            }
        });
    }

    static UINT StateOf(const QTreeWidgetItem* item)
    {
        UINT state = 0;
        if (item->isExpanded()) state |= TVIS_EXPANDED;
        if (item->isSelected()) state |= TVIS_SELECTED;
        return state;
    }

    // The handle given out is the item's own address, so it holds only while the item exists. A
    // null item, as when there was no previous current item, gives a null handle with zero state
    // and data. The caller's value is read from the user role of column 0.
    static void Describe(TVITEMW& out, QTreeWidgetItem* item)
    {
        out.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
        out.hItem = reinterpret_cast<HTREEITEM>(item);
        out.stateMask = 0xFFFF;
        out.state = item ? StateOf(item) : 0;
        out.lParam = item ? static_cast<LPARAM>(item->data(0, Qt::UserRole).value<qlonglong>()) : 0;
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Qt changes the current item inside the base handler, and NotifySelChanged reads m_action
        // at that moment. It is reset afterwards so that a change made by code is reported as
        // TVC_UNKNOWN.
        m_action = TVC_BYKEYBOARD;
        QTreeWidget::keyPressEvent(event);
        m_action = TVC_UNKNOWN;
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        m_action = TVC_BYMOUSE;
        QTreeWidget::mousePressEvent(event);
        m_action = TVC_UNKNOWN;
    }

private:
    void NotifyExpanded(QTreeWidgetItem* item, UINT action)
    {
        const HWND h = HandleOf(this);
        if (!h) return;
        NMTREEVIEWW nm;
        nm.hdr.code = TVN_ITEMEXPANDED;
        nm.action = action;
        Describe(nm.itemNew, item);
        uidetail::NotifyParent(h, nm.hdr);
    }

    void NotifySelChanged(QTreeWidgetItem* now, QTreeWidgetItem* before)
    {
        const HWND h = HandleOf(this);
        if (!h) return;
        // The caret and the selection are one thing in this tree.
        if (now && !now->isSelected()) now->setSelected(true);
        NMTREEVIEWW nm;
        nm.hdr.code = TVN_SELCHANGED;
        nm.action = m_action;
        Describe(nm.itemOld, before);
        Describe(nm.itemNew, now);
        if (now) nm.itemNew.state |= TVIS_SELECTED;
        uidetail::NotifyParent(h, nm.hdr);
    }

    UINT m_action = TVC_UNKNOWN;
};

// ---- up-down (spin) control --------------------------------------------------------------------

class SpinWidget : public QWidget {
public:
    // A held arrow repeats, each repeat being one Step. The buttons refuse focus, so clicking them
    // does not take it from the buddy.
    SpinWidget(DWORD style, QWidget* parent) : QWidget(parent), m_style(style)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        m_up = new QToolButton(this);
        m_up->setArrowType(Qt::UpArrow);
        m_down = new QToolButton(this);
        m_down->setArrowType(Qt::DownArrow);
        for (QToolButton* b : {m_up, m_down}) {
            b->setAutoRepeat(true);
            b->setFocusPolicy(Qt::NoFocus);
            b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
            layout->addWidget(b);
        }
        QObject::connect(m_up, &QToolButton::clicked, this, [this]() { Step(+1); });
        QObject::connect(m_down, &QToolButton::clicked, this, [this]() { Step(-1); });
    }

    int m_lower = 0;
    int m_upper = 100;
    int m_pos = 0;
    // Not owned, and the window may go away at any time, so IsLive is asked before its widget is
    // touched.
    HWND m_buddy = nullptr;

    // Moves towards the upper end of the range for +1, whichever way round the range is given.
    void Step(int direction)
    {
        ReadBuddy();
        // With lower 100 and upper 0, +1 becomes -1 and the up arrow counts down towards 0.
        const int toward = (m_upper >= m_lower) ? direction : -direction;
        const int lo = std::min(m_lower, m_upper);
        const int hi = std::max(m_lower, m_upper);
        // The wider type keeps a step from the largest int from overflowing. In the range 0 to
        // 100, a step up from 100 gives 101 and ends at 0 with UDS_WRAP, else at 100; a typed 250
        // ends the same way in either direction.
        long long next = static_cast<long long>(m_pos) + toward;
        if (next > hi) next = (m_style & UDS_WRAP) ? lo : hi;
        if (next < lo) next = (m_style & UDS_WRAP) ? hi : lo;
        m_pos = static_cast<int>(next);
        WriteBuddy();
        const HWND h = HandleOf(this);
        const HWND ph = uidetail::ParentHandleOf(this);
        if (h && ph) {
            const UINT bar = (m_style & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
            // Sent after the buddy has its new text, and also when the position did not move. The
            // high word has room for 16 bits only: 70000 arrives as 4464, while UDM_GETPOS32 gives
            // the full value.
            uidetail::Dispatch(ph, bar, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(m_pos)), reinterpret_cast<LPARAM>(h));
        }
    }

    // The buddy's text is the position when it holds a number (typed values outside the range
    // are taken as they are; stepping brings them back into it).
    void ReadBuddy()
    {
        if (!(m_style & UDS_SETBUDDYINT) || !uidetail::IsLive(m_buddy)) return;
        CString text = WidgetText(m_buddy->widget);
        // Undoes the grouping WriteBuddy adds, so "1,234" reads as 1234. Text that is not a number
        // leaves m_pos alone.
        text.Remove(u',');
        bool ok = false;
        const long long v = ToQt(text).trimmed().toLongLong(&ok);
        if (ok) m_pos = static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
    }

    void WriteBuddy()
    {
        if (!(m_style & UDS_SETBUDDYINT) || !uidetail::IsLive(m_buddy)) return;
        QString text = QString::number(m_pos);
        if (!(m_style & UDS_NOTHOUSANDS)) {
            const bool negative = m_pos < 0;
            QString digits = QString::number(std::abs(static_cast<long long>(m_pos)));
            // Works from the right: "1234567" gets a comma at 4, then at 1, giving "1,234,567".
            // The sign is held apart, or -123 would come out as "-,123".
            for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, u',');
            text = negative ? u'-' + digits : digits;
        }
        SetWidgetText(m_buddy->widget, FromQt(text));
    }

    // SetSpinBuddy installs this filter on the buddy, so with UDS_ARROWKEYS the Up and Down keys
    // pressed there step the spin. Returning true keeps those keys from the buddy itself.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((m_style & UDS_ARROWKEYS) && uidetail::IsLive(m_buddy) && watched == m_buddy->widget &&
            event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                Step(key == Qt::Key_Up ? +1 : -1);
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    }

    DWORD m_style;

private:
    QToolButton* m_up = nullptr;
    QToolButton* m_down = nullptr;
};

LRESULT SpinProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* spin = static_cast<SpinWidget*>(h->widget);
    switch (message) {
    case UDM_SETRANGE32:
        // A new range leaves the position as it is; the next step or UDM_SETPOS32 brings it
        // inside. The two ends are stored in the order given, because Step takes its direction
        // from them.
        spin->m_lower = static_cast<int>(static_cast<std::intptr_t>(wParam));
        spin->m_upper = static_cast<int>(lParam);
        return 0;
    case UDM_GETRANGE32:
        if (wParam) *reinterpret_cast<int*>(wParam) = spin->m_lower;
        if (lParam) *reinterpret_cast<int*>(lParam) = spin->m_upper;
        return 0;
    case UDM_SETPOS32: {
        const int old = spin->m_pos;
        const int lo = std::min(spin->m_lower, spin->m_upper);
        const int hi = std::max(spin->m_lower, spin->m_upper);
        // Clamped to the range before it is shown, unlike a typed value. The old position returned
        // is the stored one, without a look at the buddy's text.
        spin->m_pos = std::clamp(static_cast<int>(lParam), lo, hi);
        spin->WriteBuddy();
        return old;
    }
    case UDM_GETPOS32:
        spin->ReadBuddy();
        if (lParam) *reinterpret_cast<BOOL*>(lParam) = FALSE;
        return spin->m_pos;
    case UDM_SETBUDDY: {
        const HWND old = spin->m_buddy;
        SetSpinBuddy(h, reinterpret_cast<HWND>(wParam));
        return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(spin->m_buddy);
    default: return uidetail::CommonWindowProc(h, message, wParam, lParam);
    }
}

// ---- dialogs -----------------------------------------------------------------------------------

// A dialog window. Enter, Escape and the close box come to the dialog as IDOK and IDCANCEL
// commands; only EndDialog closes it.
class DialogWidget : public QDialog {
public:
    using QDialog::QDialog;

    void accept() override { Command(IDOK); }
    void reject() override { Command(IDCANCEL); }

private:
    // Neither override calls its QDialog version, so the dialog stays open until its command
    // handler acts. The lParam of 0 says that no control sent the command.
    void Command(int id)
    {
        if (const HWND h = HandleOf(this)) {
            uidetail::Dispatch(h, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), 0);
        }
    }
};

LRESULT DialogProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        // A dialog's close box is Cancel.
        uidetail::Dispatch(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return 0;
    case WM_INITDIALOG: return TRUE;
    default: return uidetail::CommonWindowProc(h, message, wParam, lParam);
    }
}

}  // namespace

ControlClass MakeControl(const CString& className, DWORD style, QWidget* parent)
{
    if (SameClass(className, kButtonClass)) return {MakeButton(style, parent), ButtonProc};
    if (SameClass(className, kEditClass)) return {MakeEdit(style, parent), EditProc};
    if (SameClass(className, kStaticClass)) {
        auto* label = new QLabel(parent);
        const DWORD align = style & 0x3;
        label->setAlignment((align == SS_CENTER ? Qt::AlignHCenter : align == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft) |
                            Qt::AlignTop);
        label->setWordWrap(align <= SS_RIGHT);
        return {label, uidetail::CommonWindowProc};
    }
    if (SameClass(className, kComboBoxClass)) return {new ComboWidget(style, parent), ComboProc};
    if (SameClass(className, kScrollBarClass)) {
        if (style & (SBS_SIZEGRIP | SBS_SIZEBOX)) return {new QSizeGrip(parent), uidetail::CommonWindowProc};
        return {new QScrollBar(parent), uidetail::CommonWindowProc};
    }
    if (SameClass(className, kListViewClass)) return {new uidetail::ListWidget(style, parent), uidetail::CommonWindowProc};
    if (SameClass(className, kTreeViewClass)) return {new TreeWidget(style, parent), uidetail::CommonWindowProc};
    if (SameClass(className, kUpDownClass)) return {new SpinWidget(style, parent), SpinProc};
    if (SameClass(className, kDialogClass)) {
        if (style & WS_CHILD) {
            // A dialog inside another window (a property page) is a plain container.
            auto* page = new QWidget(parent);
            page->setAutoFillBackground(true);
            return {page, DialogProc};
        }
        return {new DialogWidget(parent), DialogProc};
    }
    if (SameClass(className, kToolTipClass)) return {new QWidget(parent), uidetail::CommonWindowProc};
    return {new SurfaceWidget(parent), uidetail::CommonWindowProc, true};
}

// A window of its own answers with its title whatever its type, so that test comes first. Widgets
// with no text of their own keep it unseen in the title. SetWidgetText uses the same order, and
// the two must match for text to be read back from where it was put.
CString WidgetText(const QWidget* widget)
{
    if (!widget) return {};
    if (widget->isWindow()) return FromQt(widget->windowTitle());
    if (auto* b = qobject_cast<const QAbstractButton*>(widget)) return FromQt(b->text());
    if (auto* e = qobject_cast<const QLineEdit*>(widget)) return FromQt(e->text());
    if (auto* c = qobject_cast<const QComboBox*>(widget)) return FromQt(c->currentText());
    if (auto* l = qobject_cast<const QLabel*>(widget)) return FromQt(l->text());
    if (auto* g = qobject_cast<const QGroupBox*>(widget)) return FromQt(g->title());
    return FromQt(widget->windowTitle());
}

void SetWidgetText(QWidget* widget, const CString& text)
{
    if (!widget) return;
    const QString t = ToQt(text);
    if (widget->isWindow()) widget->setWindowTitle(t);
    else if (auto* b = qobject_cast<QAbstractButton*>(widget)) b->setText(t);
    else if (auto* e = qobject_cast<QLineEdit*>(widget)) e->setText(t);
    else if (auto* c = qobject_cast<QComboBox*>(widget)) {
        if (c->isEditable()) c->setEditText(t);
    } else if (auto* l = qobject_cast<QLabel*>(widget)) l->setText(t);
    else if (auto* g = qobject_cast<QGroupBox*>(widget)) g->setTitle(t);
    else widget->setWindowTitle(t);
}

// Only a size grip is moved. With a request of 200 by 100 at 0, 0 and metrics of 17, bottom-right
// alignment gives 17 by 17 at 183, 83. With neither alignment flag the request stands, and with
// both the bottom right wins.
QRect ControlGeometry(const CString& className, DWORD style, const QRect& requested)
{
    if (!SameClass(className, kScrollBarClass) || !(style & (SBS_SIZEBOX | SBS_SIZEGRIP))) return requested;
    const int cx = GetSystemMetrics(SM_CXVSCROLL);
    const int cy = GetSystemMetrics(SM_CYHSCROLL);
    if (style & SBS_SIZEBOXBOTTOMRIGHTALIGN) {
        return QRect(requested.x() + requested.width() - cx, requested.y() + requested.height() - cy, cx, cy);
    }
    if (style & SBS_SIZEBOXTOPLEFTALIGN) return QRect(requested.x(), requested.y(), cx, cy);
    return requested;
}

// A combo box takes the height of its closed field, because in Win32 the requested height covers
// the dropped list too.
int ControlHeight(const QWidget* widget, int requested)
{
    if (auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->sizeHint().height();
    return requested;
}

// Links the spin to a buddy, or unlinks it when the new handle is null or dead. The filter comes
// off the old buddy first, or that window would go on passing its events here. A handle that is
// not a spin control is ignored.
void SetSpinBuddy(HWND spin, HWND buddy)
{
    if (!uidetail::IsLive(spin)) return;
    auto* s = dynamic_cast<SpinWidget*>(spin->widget);
    if (!s) return;
    if (uidetail::IsLive(s->m_buddy)) s->m_buddy->widget->removeEventFilter(s);
    s->m_buddy = uidetail::IsLive(buddy) ? buddy : nullptr;
    if (!s->m_buddy) return;
    s->m_buddy->widget->installEventFilter(s);
    QWidget* b = s->m_buddy->widget;
    if (s->m_style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) {
        // The spin sits against the buddy's edge, as tall as the buddy; the buddy gives up the room.
        const QRect r = b->geometry();
        const int w = s->width();
        // The spin needs its width beforehand. With a buddy 100 wide at x = 10 and a spin 16 wide,
        // right alignment leaves the buddy 84 wide and puts the spin at 94; left alignment puts
        // the spin at 10 and the buddy at 26. These are coordinates in the buddy's parent, so both
        // need the same parent.
        if (s->m_style & UDS_ALIGNRIGHT) {
            b->setGeometry(r.x(), r.y(), std::max(0, r.width() - w), r.height());
            s->setGeometry(r.x() + r.width() - w, r.y(), w, r.height());
        } else {
            b->setGeometry(r.x() + w, r.y(), std::max(0, r.width() - w), r.height());
            s->setGeometry(r.x(), r.y(), w, r.height());
        }
    }
    // Takes the number already in the buddy as the position; the buddy's text is not rewritten.
    s->ReadBuddy();
}
