/*
 * Builds the tables that connect window messages to member functions. BEGIN_MESSAGE_MAP opens a
 * static function and an array inside it, the ON_ macros add rows, and END_MESSAGE_MAP closes
 * both, so the three must appear in that order in one source file. At run time a row's function
 * receives the raw parameters, casts the target to the class that owns the table, converts the
 * parameters and calls the handler. The tables are static and constant, so objects of a class
 * share them, and each map leads to its base class's map through a function pointer.
 */
#pragma once
// Message maps: each window class declares a static table of handlers, keyed by message, and for
// WM_COMMAND and WM_NOTIFY by notification code and control id. The dispatcher walks the table of
// the object's class, then its base classes' tables. The macros only build table rows; each row
// holds a small function that unpacks the message parameters and calls the member.

#include "platform/base/Types.h"
#include "platform/ui/CPoint.h"
#include "platform/ui/Messages.h"

// Forward declarations are enough here, because the macros use CWnd's members only where they are
// expanded. A source file that defines a map needs the full class.
class CWnd;
class CDC;

// Returns TRUE when it handled the message; *result receives the message result.
using AFX_PMSG = BOOL (*)(CWnd* target, WPARAM wParam, LPARAM lParam, LRESULT* result);

// The row macros fill these fields by position, so a change to their order or number must be
// repeated in each macro that writes a row.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage = 0;  // 0 ends the table
    UINT nCode = 0;     // notification code (WM_COMMAND, WM_NOTIFY and their reflections)
    // The macros here write the same id to both ends of the range, or 0 to both when the row does
    // not depend on an id.
    UINT nID = 0;       // first control id (WM_COMMAND, WM_NOTIFY)
    UINT nLastID = 0;   // last control id
    AFX_PMSG pfn = nullptr;
};

struct AFX_MSGMAP {
    // A function rather than a pointer to the map, because the map is a local static of
    // GetThisMessageMap and is reached by calling it.
    const AFX_MSGMAP* (*pfnGetBaseMap)() = nullptr;
    const AFX_MSGMAP_ENTRY* lpEntries = nullptr;
};

// In the class body of every class with a message map.
#define DECLARE_MESSAGE_MAP()                         \
protected:                                            \
    static const AFX_MSGMAP* GetThisMessageMap();     \
    const AFX_MSGMAP* GetMessageMap() const override; \
                                                      \
private:

// GetMessageMap is virtual and yields the map of the object's own class, while GetThisMessageMap
// is tied to the named class, which lets a derived map link to it. ThisClass is the name the row
// functions cast to, so rows compile only between BEGIN and END.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                          \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                     \
    {                                                                                   \
        using ThisClass [[maybe_unused]] = theClass;                                    \
        using TheBaseClass = baseClass;                                                 \
        static const AFX_MSGMAP_ENTRY entries[] = {

// The zero row ends the table, which has no stored length; without it a walk would run past the
// array. Taking the base function's address requires baseClass to have a message map too.
#define END_MESSAGE_MAP()                                                 \
    {0, 0, 0, 0, nullptr}};                                               \
    static const AFX_MSGMAP map{&TheBaseClass::GetThisMessageMap, entries}; \
    return &map;                                                          \
    }

// The lambda captures nothing, which is what lets it convert to the plain pointer AFX_PMSG. It
// sits inside a member function, so handlers may be private or protected. The cast is unchecked:
// the target must really be a ThisClass. The row reports TRUE whatever the handler does, and
// *afxResult keeps the caller's value unless the body writes it.
#define AFX_MSG_THUNK(body) \
    [](CWnd* afxWnd, WPARAM wParam, LPARAM lParam, LRESULT* afxResult) -> BOOL { \
        [[maybe_unused]] auto* self = static_cast<ThisClass*>(afxWnd);          \
        (void)wParam;                                                           \
        (void)lParam;                                                           \
        body;                                                                   \
        return TRUE;                                                            \
    }

// Any message: LRESULT fn(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn) \
    {message, 0, 0, 0, AFX_MSG_THUNK(*afxResult = self->memberFxn(wParam, lParam))},

// Commands and control notifications: void fn().
#define ON_CONTROL(code, id, memberFxn) \
    {WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), AFX_MSG_THUNK(self->memberFxn())},
// A command is a control row with notification code 0: ON_COMMAND(100, OnOpen) becomes WM_COMMAND,
// code 0, ids 100 to 100.
#define ON_COMMAND(id, memberFxn) ON_CONTROL(0, id, memberFxn)
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
// The notification as the control itself receives it back from its parent: void fn().
#define ON_CONTROL_REFLECT(code, memberFxn) \
    {WM_REFLECT_BASE + WM_COMMAND, static_cast<UINT>(code), 0, 0, AFX_MSG_THUNK(self->memberFxn())},
// Reflected rows carry no id, since the control is itself the target. The WM_REFLECT_BASE offset
// keeps them apart from rows for notifications of the control's own children.
#define ON_BN_CLICKED_REFLECT(memberFxn) ON_CONTROL_REFLECT(BN_CLICKED, memberFxn)

// Common-control notifications: void fn(NMHDR*, LRESULT*).
#define ON_NOTIFY(code, id, memberFxn)                                                   \
    {WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), \
     AFX_MSG_THUNK(self->memberFxn(reinterpret_cast<NMHDR*>(lParam), afxResult))},
// The handler gets the result pointer and sets the message result itself. lParam must point at an
// NMHDR, usually the head of a larger structure.
#define ON_NOTIFY_REFLECT(code, memberFxn)                     \
    {WM_REFLECT_BASE + WM_NOTIFY, static_cast<UINT>(code), 0, 0, \
     AFX_MSG_THUNK(self->memberFxn(reinterpret_cast<NMHDR*>(lParam), afxResult))},

// Window messages, each with the handler signature of the framework.
#define ON_WM_CREATE() \
    {WM_CREATE, 0, 0, 0, AFX_MSG_THUNK(*afxResult = self->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)))},
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, 0, AFX_MSG_THUNK(self->OnDestroy())},
#define ON_WM_NCDESTROY() {WM_NCDESTROY, 0, 0, 0, AFX_MSG_THUNK(self->OnNcDestroy())},
#define ON_WM_CLOSE() {WM_CLOSE, 0, 0, 0, AFX_MSG_THUNK(self->OnClose())},
// The low word of lParam is the width and the high word the height: 0x01E00280 gives 640 and 480.
#define ON_WM_SIZE() \
    {WM_SIZE, 0, 0, 0, AFX_MSG_THUNK(self->OnSize(static_cast<UINT>(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)))},
// The coordinates are signed 16-bit values, so a low word of 0xFFF6 arrives as -10, as happens
// left of the primary screen.
#define ON_WM_MOVE() {WM_MOVE, 0, 0, 0, AFX_MSG_THUNK(self->OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)))},
// The handler changes the limits in place through the pointer; no result is set.
#define ON_WM_GETMINMAXINFO() \
    {WM_GETMINMAXINFO, 0, 0, 0, AFX_MSG_THUNK(self->OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)))},
// The handler's return value becomes the message result, which tells the sender whether the
// background was erased.
#define ON_WM_ERASEBKGND() \
    {WM_ERASEBKGND, 0, 0, 0, AFX_MSG_THUNK(*afxResult = self->OnEraseBkgnd(CWnd::DCFromHandle(reinterpret_cast<HDC>(wParam))))},
#define ON_WM_PAINT() {WM_PAINT, 0, 0, 0, AFX_MSG_THUNK(self->OnPaint())},
#define ON_WM_SHOWWINDOW() \
    {WM_SHOWWINDOW, 0, 0, 0, AFX_MSG_THUNK(self->OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)))},
// wParam holds the key and button flags; the position is unpacked from lParam, so 0x0014000A
// becomes the point (10, 20).
#define AFX_MOUSE_ENTRY(message, memberFxn)                                          \
    {message, 0, 0, 0,                                                               \
     AFX_MSG_THUNK(self->memberFxn(static_cast<UINT>(wParam),                        \
                                   CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))))},
#define ON_WM_MOUSEMOVE() AFX_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() AFX_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() AFX_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() AFX_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() AFX_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() AFX_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
// The handler gets the key or character, the repeat count and the flags: lParam 0x00390001 gives
// count 1 and flags 0x39. The mask after the shift drops the higher bits of a wide or
// sign-extended LPARAM.
#define AFX_KEY_ENTRY(message, memberFxn)                                                        \
    {message, 0, 0, 0,                                                                           \
     AFX_MSG_THUNK(self->memberFxn(static_cast<UINT>(wParam), static_cast<UINT>(lParam & 0xFFFF), \
                                   static_cast<UINT>((lParam >> 16) & 0xFFFF)))},
#define ON_WM_KEYDOWN() AFX_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() AFX_KEY_ENTRY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() AFX_KEY_ENTRY(WM_CHAR, OnChar)
#define ON_WM_SETFOCUS() \
    {WM_SETFOCUS, 0, 0, 0, AFX_MSG_THUNK(self->OnSetFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))))},
// wParam names the other window in both focus rows: the one that lost the focus for WM_SETFOCUS,
// the one gaining it here.
#define ON_WM_KILLFOCUS() \
    {WM_KILLFOCUS, 0, 0, 0, AFX_MSG_THUNK(self->OnKillFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))))},
// wParam packs two values: 0x00010001 means activation state 1 and minimized true. The other
// window comes from lParam.
#define ON_WM_ACTIVATE()                                                                          \
    {WM_ACTIVATE, 0, 0, 0,                                                                        \
     AFX_MSG_THUNK(self->OnActivate(LOWORD(wParam), CWnd::FromHandle(reinterpret_cast<HWND>(lParam)), \
                                    HIWORD(wParam) != 0))},
#define ON_WM_ACTIVATEAPP() \
    {WM_ACTIVATEAPP, 0, 0, 0, AFX_MSG_THUNK(self->OnActivateApp(static_cast<BOOL>(wParam), static_cast<DWORD>(lParam)))},
#define ON_WM_QUERYNEWPALETTE() {WM_QUERYNEWPALETTE, 0, 0, 0, AFX_MSG_THUNK(*afxResult = self->OnQueryNewPalette())},
#define ON_WM_PALETTECHANGED() \
    {WM_PALETTECHANGED, 0, 0, 0, AFX_MSG_THUNK(self->OnPaletteChanged(CWnd::FromHandle(reinterpret_cast<HWND>(wParam))))},
// Here the window gaining the capture is in lParam, unlike the focus rows, which read wParam.
#define ON_WM_CAPTURECHANGED() \
    {WM_CAPTURECHANGED, 0, 0, 0, AFX_MSG_THUNK(self->OnCaptureChanged(CWnd::FromHandle(reinterpret_cast<HWND>(lParam))))},
#define ON_WM_TIMER() {WM_TIMER, 0, 0, 0, AFX_MSG_THUNK(self->OnTimer(static_cast<UINT_PTR>(wParam)))},
#define ON_WM_DRAWITEM() \
    {WM_DRAWITEM, 0, 0, 0, AFX_MSG_THUNK(self->OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)))},
// The handler reports the item's size by writing into the structure, which the sender reads
// afterwards.
#define ON_WM_MEASUREITEM()                                          \
    {WM_MEASUREITEM, 0, 0, 0,                                        \
     AFX_MSG_THUNK(self->OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)))},
