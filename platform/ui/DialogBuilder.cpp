// Dialog templates into windows: sizes from dialog units, the template's font, the controls with
// their initial list entries, label mnemonics and spin buddies.

#include "platform/ui/DialogBuilder.h"

#include "platform/system/Resources.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/ControlClasses.h"
#include "platform/ui/WindowInternals.h"

#include <QFontDatabase>
#include <QLabel>
#include <QWidget>

namespace {

// A null class name matches nothing, so a template item without one is simply not a spin control.
bool IsClass(LPCWSTR a, LPCWSTR b) { return a && CString(a).CompareNoCase(b) == 0; }

}  // namespace

const DialogTemplate* AfxFindDialogTemplate(UINT id)
{
    const HINSTANCE module = AfxFindResourceHandle(id, RT_DIALOG);
    if (!module) return nullptr;
    const ResourceEntry* entry = AfxFindResource(module, id, RT_DIALOG);
    // The entry's data is an untyped block, so its exact size is checked before the cast; an entry
    // of another size counts as not found.
    if (!entry || !entry->data || entry->size != sizeof(DialogTemplate)) return nullptr;
    return static_cast<const DialogTemplate*>(entry->data);
}

int MapDialogUnitsX(int dlu) { return uidetail::DluToPixelsX(dlu); }
int MapDialogUnitsY(int dlu) { return uidetail::DluToPixelsY(dlu); }

// The classic dialog faces are not on this system; a metric-compatible sans face stands in.
QFont uidetail::DialogFont(LPCWSTR faceName, int pointSize)
{
    QString face = ToQt(faceName);
    if (face.isEmpty() || face.compare(u"MS Sans Serif", Qt::CaseInsensitive) == 0 ||
        face.compare(u"MS Shell Dlg", Qt::CaseInsensitive) == 0 ||
        face.compare(u"MS Shell Dlg 2", Qt::CaseInsensitive) == 0 || !QFontDatabase::hasFamily(face)) {
        face = QFontDatabase::hasFamily(QStringLiteral("Liberation Sans")) ? QStringLiteral("Liberation Sans") : QStringLiteral("DejaVu Sans");
    }
    QFont font(face);
    // A template that gives no positive point size gets 8 points.
    font.setPointSize(pointSize > 0 ? pointSize : 8);
    return font;
}

HWND CreateDialogWindow(const DialogTemplate& tmpl, CWnd* dialog, HWND parent, bool child)
{
    if (!dialog) return nullptr;
    const int width = uidetail::DluToPixelsX(tmpl.cx);
    const int height = uidetail::DluToPixelsY(tmpl.cy);
    DWORD style = tmpl.style & ~WS_VISIBLE;
    // A page inside a parent loses its popup, caption, sizing and system menu bits and is placed
    // at 0, 0, whatever position the template gives. A dialog of its own takes the opposite path:
    // it is made a captioned popup even when the template asks for neither.
    if (child) style = (style & ~(WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU)) | WS_CHILD;
    else style &= ~WS_CHILD;
    if (!child && !(style & WS_POPUP)) style |= WS_POPUP;
    if (!child) style |= WS_CAPTION;
    const int x = child ? 0 : uidetail::DluToPixelsX(tmpl.x);
    const int y = child ? 0 : uidetail::DluToPixelsY(tmpl.y);
    if (!dialog->CreateEx(tmpl.exStyle, kDialogClass, tmpl.caption, style, x, y, width, height, parent, 0)) {
        return nullptr;
    }
    const HWND h = dialog->m_hWnd;
    QWidget* w = uidetail::WidgetOf(h);
    w->setFont(uidetail::DialogFont(tmpl.fontName, tmpl.pointSize));
    // The template's size is the client area, so the widget, whose size leaves the frame out, is
    // set to it once the window exists.
    if (!child) w->resize(width, height);

    HWND previous = nullptr;
    QLabel* pendingLabel = nullptr;
    for (const DialogItemTemplate& item : tmpl.items) {
        const DWORD itemStyle = (item.style | WS_CHILD) & ~WS_POPUP;
        const HWND control = CreateWindowExW(
            item.exStyle, item.className, item.text, itemStyle, uidetail::DluToPixelsX(item.x),
            uidetail::DluToPixelsY(item.y), uidetail::DluToPixelsX(item.cx), uidetail::DluToPixelsY(item.cy), h,
            item.id, nullptr);
        // A control that cannot be made is skipped and the dialog goes on without it; previous and
        // pendingLabel then still refer to the controls before it.
        if (!control) continue;
        QWidget* cw = uidetail::WidgetOf(control);
        cw->resize(cw->width(), ControlHeight(cw, cw->height()));
        // Without WS_TABSTOP the control drops out of the tab order but can still take the focus
        // by a click.
        if (!(itemStyle & WS_TABSTOP) && (cw->focusPolicy() & Qt::TabFocus)) cw->setFocusPolicy(Qt::ClickFocus);
        for (LPCWSTR entry : item.initialEntries) {
            ::SendMessage(control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
        }
        if (pendingLabel && !qobject_cast<QLabel*>(cw)) {
            // A label's mnemonic moves the focus to the control after it.
            pendingLabel->setBuddy(cw);
            pendingLabel = nullptr;
        }
        // Every label gets its buddy, also one whose mnemonic only comes with a later text.
        if (auto* label = qobject_cast<QLabel*>(cw)) pendingLabel = label;
        // At this point previous is the control created before this one, so a spin control listed
        // right after its edit attaches to that edit. Updating previous any earlier would make the
        // spin control its own buddy.
        if (IsClass(item.className, kUpDownClass) && (itemStyle & UDS_AUTOBUDDY) && previous) {
            SetSpinBuddy(control, previous);
        }
        previous = control;
    }
    return h;
}
