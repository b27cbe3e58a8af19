#pragma once
// CToolTipCtrl: tips for rectangles of windows. The owner relays its mouse messages (RelayEvent,
// usually from PreTranslateMessage); when the pointer rests in a tool's rectangle the tip shows
// the tool's text, and leaves when the pointer leaves it or a button is pressed.

#include "platform/ui/CWnd.h"

#include <vector>

class CToolTipCtrl : public CWnd {
public:
    BOOL Create(CWnd* parent, DWORD style = 0);

    // A tool for a rectangle of wnd's client area (null: the whole client area).
    BOOL AddTool(CWnd* wnd, LPCWSTR text, LPCRECT rect = nullptr, UINT_PTR id = 0);
    void DelTool(CWnd* wnd, UINT_PTR id = 0);
    int GetToolCount() const;
    void UpdateTipText(LPCWSTR text, CWnd* wnd, UINT_PTR id = 0);
    void GetText(CString& text, CWnd* wnd, UINT_PTR id = 0) const;
    // The text of the first tool of wnd whose rectangle holds the point; FALSE when none does.
    BOOL HitTest(CWnd* wnd, CPoint point, CString* text = nullptr) const;
    void Activate(BOOL activate);
    // TTDT_INITIAL: the pause before a tip shows, in milliseconds.
    void SetDelayTime(DWORD which, int milliseconds);

    void RelayEvent(LPMSG msg);
    // The text of the tip on show, empty when none is.
    CString GetShownText() const;

private:
    struct Tool {
        HWND wnd = nullptr;
        UINT_PTR id = 0;
        RECT rect;
        bool wholeClient = false;
        CString text;
    };

    const Tool* ToolAt(HWND wnd, POINT client) const;
    void Show(const Tool& tool, POINT screen);
    void Hide();

    std::vector<Tool> m_tools;
    const Tool* m_pCurrent = nullptr;
    bool m_bActive = true;
    int m_nInitialDelay = 500;
    CString m_strShown;
    UINT_PTR m_nTimer = 0;
    POINT m_ptPending;
};

inline constexpr DWORD TTDT_AUTOMATIC = 0;
inline constexpr DWORD TTDT_RESHOW = 1;
inline constexpr DWORD TTDT_AUTOPOP = 2;
inline constexpr DWORD TTDT_INITIAL = 3;
