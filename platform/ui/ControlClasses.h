#pragma once
// Private to platform/ui: the window classes. Each class name makes one kind of toolkit widget
// and brings the class's own message processing (CB_ messages for combo boxes, and so on).

#include "platform/base/CString.h"
#include "platform/system/WinDef.h"
#include "platform/ui/WindowInternals.h"

class QWidget;
class QRect;

struct ControlClass {
    QWidget* widget = nullptr;
    WindowClassProc proc = nullptr;
    bool selfPainted = false;  // paints only through WM_PAINT into its picture
};

// Class names of the controls, as templates and callers spell them (compared ignoring case).
inline constexpr LPCWSTR kButtonClass = u"BUTTON";
inline constexpr LPCWSTR kEditClass = u"EDIT";
inline constexpr LPCWSTR kStaticClass = u"STATIC";
inline constexpr LPCWSTR kComboBoxClass = u"COMBOBOX";
inline constexpr LPCWSTR kScrollBarClass = u"SCROLLBAR";
inline constexpr LPCWSTR kListViewClass = u"SysListView32";
inline constexpr LPCWSTR kTreeViewClass = u"SysTreeView32";
inline constexpr LPCWSTR kUpDownClass = u"msctls_updown32";
inline constexpr LPCWSTR kToolTipClass = u"tooltips_class32";
inline constexpr LPCWSTR kDialogClass = u"#32770";

ControlClass MakeControl(const CString& className, DWORD style, QWidget* parent);

// The text a window shows: a button's label, an edit's content, a top-level window's title.
CString WidgetText(const QWidget* widget);
void SetWidgetText(QWidget* widget, const CString& text);

// Controls that keep a fixed height whatever the template says (a combo box's field).
int ControlHeight(const QWidget* widget, int requested);
// Where a new control goes for the rectangle it was given: a size box aligned to a corner takes
// its own size there.
QRect ControlGeometry(const CString& className, DWORD style, const QRect& requested);

// Links a spin control to its buddy edit (UDS_AUTOBUDDY, UDM_SETBUDDY) and aligns it.
void SetSpinBuddy(HWND spin, HWND buddy);

// The surface seam: a device context that draws into a window's picture, made by the drawing
// layer. Null when no drawing layer is present.
HDC CreateSurfaceDC(HWND hWnd, QImage* image);
void DeleteSurfaceDC(HDC hdc);

void AttachCreatingWindow(HWND hWnd);
// Fits a top-level window's size limits to its frame style and its WM_GETMINMAXINFO answer.
void ApplyTrackLimits(HWND hWnd);
HWND SetCaptureHandle(HWND hWnd);
const MSG* LastInputMessage();
