#pragma once
// CWnd: a window of the framework. Each CWnd is bound to one window handle (HWND); the handle
// owns the toolkit widget, the CWnd the behaviour through its message map. A CWnd can create its
// window, or be bound to one that a dialog template created (SubclassDlgItem).

#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/system/WinDef.h"
#include "platform/ui/CPoint.h"
#include "platform/ui/CRect.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowStyles.h"

class CDC;

class CWnd : public CObject {
public:
    CWnd() = default;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    // Destroys a window that is still bound.
    ~CWnd() override;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    operator HWND() const { return GetSafeHwnd(); }

    // The object bound to the window; for a window without one a temporary wrapper that lives as
    // long as the window. Null for a null or destroyed handle.
    static CWnd* FromHandle(HWND hWnd);
    // The bound object only.
    static CWnd* FromHandlePermanent(HWND hWnd);

    // Creation. className is one of the window classes below or any other name (a plain window).
    BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int cx,
                  int cy, HWND parentOrOwner, UINT id, void* param = nullptr);
    BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                  CWnd* parentOrOwner, UINT id, void* param = nullptr);
    virtual BOOL Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                        UINT id);
    virtual BOOL DestroyWindow();

    // Binding to an existing window.
    BOOL Attach(HWND hWnd);
    HWND Detach();
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();

    // Identity and relations.
    int GetDlgCtrlID() const;
    int SetDlgCtrlID(int id);
    CWnd* GetParent() const;
    CWnd* GetOwner() const;
    void SetOwner(CWnd* owner);
    CWnd* GetDlgItem(int id) const;
    CWnd* GetWindow(UINT relation) const;
    CWnd* GetTopLevelParent() const;
    BOOL IsChild(const CWnd* other) const;
    CString GetClassName() const;

    // State.
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    void SetWindowText(LPCWSTR text);
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const;
    void SetDlgItemText(int id, LPCWSTR text);
    int GetDlgItemText(int id, CString& text) const;

    // Focus, capture. Setting the focus in a window that is not active asks for that window to be
    // activated; GetFocus answers with the new focus at once, although on a real X server the
    // window system moves it (and sends WM_KILLFOCUS and WM_SETFOCUS) a moment later.
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static CWnd* GetCapture();
    // Brings a top-level window to the front and activates it.
    BOOL SetForegroundWindow();
    static CWnd* GetActiveWindow();

    // Geometry. Window rectangles are in screen coordinates (child windows too); client
    // rectangles start at 0, 0. A top-level window's rectangle, and the size SetWindowPos and
    // MoveWindow give it, include the frame that the window manager draws (none offscreen); the
    // size given at creation and a dialog template's size are the client area's.
    void GetWindowRect(LPRECT rect) const;
    void GetClientRect(LPRECT rect) const;
    void ClientToScreen(LPPOINT point) const;
    void ClientToScreen(LPRECT rect) const;
    void ScreenToClient(LPPOINT point) const;
    void ScreenToClient(LPRECT rect) const;
    void MoveWindow(int x, int y, int cx, int cy, BOOL repaint = TRUE);
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
    // x, y are client coordinates of the parent for a child window, screen coordinates otherwise.
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    // Centres over the owner (or the screen), kept inside the work area of the owner's screen.
    void CenterWindow(CWnd* alternateOwner = nullptr);

    // Painting.
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
    void ValidateRect(LPCRECT rect);
    void UpdateWindow();
    BOOL RedrawWindow(LPCRECT rect = nullptr, void* region = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    void SetRedraw(BOOL redraw = TRUE);
    // A device context for painting on the window outside WM_PAINT; release it with ReleaseDC.
    CDC* GetDC();
    int ReleaseDC(CDC* dc);

    // Styles.
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);

    // Messages: sent synchronously through WindowProc.
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    // Queued: delivered by the event loop.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL deep = TRUE) const;
    // The message being handled now (its screen position and time included), or null.
    static const MSG* GetCurrentMessage();

    // Timers, delivered as WM_TIMER.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse);
    BOOL KillTimer(UINT_PTR id);

    // The message path. The dispatcher calls WindowProc; it asks the message map (OnWndMsg) and
    // falls back to the window class's own processing (DefWindowProc).
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A control's notification reflected back to it by its parent; TRUE when the control took it.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Called for input messages before they are dispatched, on the target and then its parents up
    // to the top-level window; TRUE swallows the message.
    virtual BOOL PreTranslateMessage(MSG* msg);
    virtual void PreSubclassWindow();
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // After WM_NCDESTROY, when the window is gone; objects created with new may delete themselves.
    virtual void PostNcDestroy();

    // The seam through which WM_ERASEBKGND hands its device context to handlers.
    static CDC* DCFromHandle(HDC hdc);

protected:
    // Runs the window class's processing of the message now being handled.
    LRESULT Default();

    // Handlers with the framework's signatures; each runs the default processing.
    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    void OnNcDestroy();
    void OnClose();
    void OnSize(UINT type, int cx, int cy);
    void OnMove(int x, int y);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    BOOL OnEraseBkgnd(CDC* dc);
    void OnPaint();
    void OnShowWindow(BOOL show, UINT status);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    void OnKeyDown(UINT ch, UINT repeat, UINT flags);
    void OnKeyUp(UINT ch, UINT repeat, UINT flags);
    void OnChar(UINT ch, UINT repeat, UINT flags);
    void OnSetFocus(CWnd* oldWnd);
    void OnKillFocus(CWnd* newWnd);
    void OnActivate(UINT state, CWnd* other, BOOL minimized);
    void OnActivateApp(BOOL active, DWORD threadId);
    BOOL OnQueryNewPalette();
    void OnPaletteChanged(CWnd* focusWnd);
    void OnCaptureChanged(CWnd* wnd);
    void OnTimer(UINT_PTR id);
    void OnDrawItem(int id, LPDRAWITEMSTRUCT dis);
    void OnMeasureItem(int id, LPMEASUREITEMSTRUCT mis);

    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

private:
    friend class CWndAccess;
    const MSG* m_pCurrentMsg = nullptr;
};

// Handle-level functions for windows that may have no CWnd.
LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
LRESULT DefWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL IsWindow(HWND hWnd);
BOOL ReleaseCapture();
HWND GetCapture();
// Screen position of the pointer for the message being handled (x in the low, y in the high word).
DWORD GetMessagePos();
BOOL GetCursorPos(LPPOINT point);
// The state of VK_SHIFT, VK_CONTROL or VK_MENU when the key message being handled was sent:
// negative while the key is down. Other keys read as up.
SHORT GetKeyState(int virtualKey);
