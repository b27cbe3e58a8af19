/*
 * Supports the controls' tests with a parent window that records picker messages, readable text
 * for those records in failed comparisons, and a screenshot shortcut. A message is recorded first
 * and then passed to the base window, so recording does not swallow it.
 */
#include "tests/controls/ControlsUi.h"

#include "tests/support/Screenshot.h"

#include <ostream>

namespace controlstest {

std::string NameOf(UINT message)
{
    switch (message) {
    case WM_PICKER_CHANGED: return "CHANGED";
    case WM_PICKER_DROPPED: return "DROPPED";
    case WM_PICKER_CLOSED: return "CLOSED";
    case WM_PICKER_ACCEPTED: return "ACCEPTED";
    case WM_PICKER_CANCELLED: return "CANCELLED";
    default: return std::to_string(message);
    }
}

void PrintTo(const Received& r, std::ostream* os)
{
    *os << NameOf(r.message) << "(0x" << std::hex << r.color << std::dec << ", " << r.id << ")";
}

BOOL CRecordingFrame::CreateFrame(int x, int y, int cx, int cy)
{
    // Windows that open under the pointer would see it move; it waits in a corner instead.
    test_support::ParkPointer();
    if (!CreateEx(0, u"RecordingFrame", u"Controls", WS_POPUP | WS_VISIBLE | WS_CAPTION, x, y, cx, cy, nullptr, 0))
        return FALSE;
    return test_support::WaitForWindowPlaced(W(this));
}

LRESULT CRecordingFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The colour arrives in wParam and the picker's id in lParam. The range test relies on CHANGED
    // and CANCELLED being the lowest and highest picker messages.
    if (message >= WM_PICKER_CHANGED && message <= WM_PICKER_CANCELLED)
        m_received.push_back({message, static_cast<COLORREF>(wParam), lParam});
    return CWnd::WindowProc(message, wParam, lParam);
}

void SaveScreenshot(QWidget* widget, const char* name)
{
    test_support::SaveScreenshot(widget, QString::fromUtf8(name));
}

}  // namespace controlstest
