#pragma once
// Private to platform/ui: the state behind a window handle and the few functions through which
// the framework's classes reach the toolkit widgets. Only .cpp files of platform/ui include this.

#include "platform/base/CString.h"
#include "platform/system/WinDef.h"
#include "platform/ui/Messages.h"

#include <QImage>
#include <QMargins>
#include <QString>

#include <memory>

class QWidget;
class QEvent;
class CWnd;

using WindowClassProc = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct HWND__ {
    QWidget* widget = nullptr;
    CWnd* wnd = nullptr;                 // the bound object, null when none
    std::unique_ptr<CWnd> temporary;     // wrapper handed out by CWnd::FromHandle
    CString className;
    DWORD style = 0;
    DWORD exStyle = 0;
    UINT id = 0;
    HWND owner = nullptr;
    WindowClassProc classProc = nullptr;  // the class's own processing (controls)
    // The toolkit event that the message being handled came from; DefWindowProc hands it to the
    // widget's own handling once.
    QEvent* pendingEvent = nullptr;
    UINT pendingMessage = 0;
    bool pendingDone = false;
    int dispatchDepth = 0;
    bool destroyed = false;
    bool redraw = true;
    bool selfPainted = false;
    // Windows that paint themselves keep their picture here: WM_PAINT renders into it when the
    // window was invalidated, and GetDC draws into it directly.
    QImage surface;
    bool invalid = true;
    int dcCount = 0;
};

namespace uidetail {

QString ToQt(const CString& text);
QString ToQt(LPCWSTR text);
CString FromQt(const QString& text);

HWND HandleOf(const QWidget* widget);
// The window of the widget's parent widget, or null for a top-level widget or a parent that is
// no window of ours.
HWND ParentHandleOf(const QWidget* widget);
QWidget* WidgetOf(HWND hWnd);
bool IsLive(HWND hWnd);

// Gives a newly made widget its handle and the event adapter that turns its events into messages.
HWND RegisterWidget(QWidget* widget, LPCWSTR className, DWORD style, DWORD exStyle, UINT id, HWND owner,
                    WindowClassProc classProc, bool selfPainted = false);

// Sends a message to the handle's CWnd, or to its class processing when it has none.
LRESULT Dispatch(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// The processing shared by every window class (text, close, redraw switch).
LRESULT CommonWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// A control tells its parent: WM_COMMAND with the notification code, or WM_NOTIFY with a header.
void NotifyCommand(HWND control, UINT code);
LRESULT NotifyParent(HWND control, NMHDR& header);

// Logical dots per inch of the primary screen.
int ScreenDpi();
// Dialog units to pixels with the classic base units of the 8-point dialog font.
int DluToPixelsX(int dlu);
int DluToPixelsY(int dlu);

// The font that dialogs and controls use for a template's face name and point size.
QFont DialogFont(LPCWSTR faceName, int pointSize);

// The frame that the window manager puts around a top-level window with a caption in its normal
// state: the window's own once the manager has told it, until then the one it last gave a window
// of the same kind, fixed or sizable (none before any).
// Window rectangles, SetWindowPos sizes and track sizes are frame sizes; the toolkit's are the
// client's.
QMargins FrameMargins(const QWidget* window);

// Asks the window system to make the top-level window active. On a real server activation and
// the focus arrive later; until they do (or another window becomes active), FocusWidget answers
// with the window's own focus child, as the program expects the focus to be there already.
void RequestActivation(QWidget* window);
// The widget that has the keyboard focus, or the one that will have it once the window whose
// activation was asked for is active.
QWidget* FocusWidget();

}  // namespace uidetail

// The window creation function behind CWnd::CreateEx and dialog templates.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int cx,
                     int cy, HWND parent, UINT id, void* param);
BOOL DestroyWindow(HWND hWnd);
