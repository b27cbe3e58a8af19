#pragma once
// Helpers of the editor's window tests: the widget behind a window, waiting for a modal window
// and answering it from inside its loop, the history and profile in the registry, a site
// structure from the host's text, and screenshots.

#include "core/SiteStructure.h"
#include "platform/base/CString.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/WindowInternals.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

inline void PrintTo(const CString& s, std::ostream* os) { *os << '"' << s.ToUtf8() << '"'; }

namespace editortest {

inline QWidget* W(const CWnd* wnd) { return wnd ? uidetail::WidgetOf(wnd->m_hWnd) : nullptr; }
inline QWidget* W(const CWnd& wnd) { return W(&wnd); }

void Pump();

// Waits up to two seconds for the condition, letting events run.
bool WaitUntil(const std::function<bool()>& condition);

// Runs body once a visible modal window other than `besides` is up (from inside its loop); body
// must end that loop. A modal window that never comes is a test failure.
void WhenModal(std::function<void(QWidget* modal)> body, QWidget* besides = nullptr);

// The widget of control id inside dialog, cast to T (null when it is no T).
template <typename T>
T* Control(const CWnd& dialog, int id)
{
    return qobject_cast<T*>(W(dialog.GetDlgItem(id)));
}

// Clicks the middle of a widget with the left button, as a person does.
void Click(QWidget* widget);

// The values of the history section, by name; values that are no text are left out.
std::map<std::string, std::string> HistoryValues(LPCWSTR section = u"URL_History");
void WriteHistoryValue(LPCWSTR name, const CString& text, LPCWSTR section = u"URL_History");
// Removes the section with all its values, so each test starts with no remembered address.
void ClearHistory(LPCWSTR section = u"URL_History");

// The profile's "Settings" entry "LastExpanded"; nullopt when it does not exist.
std::optional<std::string> LastExpanded();
void SetLastExpanded(LPCWSTR value);  // null removes the entry

// A site structure parsed from the host's text.
std::unique_ptr<CSiteStructure> Site(const char16_t* text);

// Saves the widget's picture (on an X server also the screen) in the build's screenshot folder.
void SaveScreenshot(QWidget* widget, const char* name);

}  // namespace editortest
