#pragma once
// Helpers of the window tests: the widget behind a window, event pumping, and answering a modal
// loop from inside it.

#include "platform/base/CString.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/WindowInternals.h"
#include "tests/support/WindowSystem.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <ostream>

inline void PrintTo(const CString& s, std::ostream* os) { *os << '"' << s.ToUtf8() << '"'; }

namespace uidetail {

// Closes the modal windows from the innermost out until window is closed as well.
inline void CloseModalsUpTo(const QPointer<QWidget>& window)
{
    for (int i = 0; i < 20 && window && window->isVisible(); ++i) {
        QWidget* top = QApplication::activeModalWidget();
        if (!top)
            top = window.data();
        if (auto* dialog = qobject_cast<QDialog*>(top))
            dialog->reject();
        else
            top->close();
        if (top == window.data() && window && window->isVisible())
            window->hide();
    }
}

}  // namespace uidetail

namespace uitest {

inline QWidget* W(const CWnd* wnd) { return wnd ? uidetail::WidgetOf(wnd->m_hWnd) : nullptr; }
inline QWidget* W(const CWnd& wnd) { return W(&wnd); }
inline QWidget* W(HWND h) { return uidetail::WidgetOf(h); }

// Lets queued events and deferred deletions run.
inline void Pump()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Runs body as soon as a modal window is up (inside its loop) and active, so that keys reach it;
// body must end that loop. On a real server the activation comes after the window shows.
inline void WhenModal(std::function<void(QWidget* modal)> body)
{
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, body, tries]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || !modal->isActiveWindow()) {
            if (++*tries > 500) {
                timer->stop();
                timer->deleteLater();
                ADD_FAILURE() << (modal ? "the modal window never became active" : "no modal window came up");
                // Ends the loop that would otherwise wait for the body for ever.
                if (modal) modal->close();
            }
            return;
        }
        timer->stop();
        timer->deleteLater();
        const QPointer<QWidget> guarded(modal);
        body(modal);
        // An ASSERT returns from the body half-way with the window still open, and the loop that
        // called the body would then wait for ever: close what is open, so the test fails instead.
        if (guarded && guarded->isVisible() && ::testing::Test::HasFailure()) {
            uidetail::CloseModalsUpTo(guarded);
            return;
        }
        // A body that did all it meant to and still left its window open fails too, a moment later.
        // (A modal loop's window goes when the loop ends, so a later loop's is another window.)
        QTimer::singleShot(5000, [guarded]() {
            if (!guarded || !guarded->isVisible())
                return;
            ADD_FAILURE() << "a modal window stayed open after the test was done with it";
            uidetail::CloseModalsUpTo(guarded);
        });
    });
    timer->start(10);
}

// Waits up to two seconds for the condition, letting events run.
template <typename Condition>
bool WaitUntil(Condition condition)
{
    for (int i = 0; i < 200 && !condition(); ++i) QTest::qWait(10);
    return condition();
}

inline CString Text(const CWnd* wnd)
{
    CString text;
    if (wnd) wnd->GetWindowText(text);
    return text;
}

}  // namespace uitest
