#pragma once
// Helpers of the controls' window tests: the widget behind a window, event pumping, a parent
// window that records the picker messages it receives, and screenshots.

#include "controls/PickerMessages.h"
#include "platform/base/CString.h"
#include "platform/ui/CRect.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/WindowInternals.h"
#include "tests/support/WindowSystem.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <ostream>
#include <string>
#include <vector>

// gtest names geometry by its coordinates rather than by its bytes.
inline void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}
inline void PrintTo(const CSize& s, std::ostream* os) { *os << s.cx << " x " << s.cy; }
inline void PrintTo(const CPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
inline void PrintTo(const CString& s, std::ostream* os) { *os << '"' << s.ToUtf8() << '"'; }

namespace controlstest {

inline QWidget* W(const CWnd* wnd) { return wnd ? uidetail::WidgetOf(wnd->m_hWnd) : nullptr; }
inline QWidget* W(const CWnd& wnd) { return W(&wnd); }

inline void Pump()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

struct Received {
    UINT message = 0;
    COLORREF color = 0;
    LPARAM id = 0;
    friend bool operator==(const Received&, const Received&) = default;
};

std::string NameOf(UINT message);
void PrintTo(const Received& r, std::ostream* os);

// A top-level window that keeps every picker message sent to it, in order.
class CRecordingFrame : public CWnd {
public:
    // Returns once the window system shows the frame where it stays.
    BOOL CreateFrame(int x, int y, int cx, int cy);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    std::vector<Received> m_received;
};

// Saves the widget's picture as a PNG in the screenshot folder of the build, when one is set, and
// on an X server the screen as the server shows it (tests/support/Screenshot.h).
void SaveScreenshot(QWidget* widget, const char* name);

}  // namespace controlstest
