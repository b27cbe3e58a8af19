/*
 * Drives the editor's windows from inside their modal loops and reads or prepares the registry
 * state that they share with the tests. A test queues its work with WhenModal and then starts the
 * modal loop, whose events let a polling timer find the window and run the work. The history and
 * profile functions go through the application object, so a CWinApp must exist before they are
 * called. What they write stays in the registry from one test to the next until it is cleared or
 * overwritten.
 */
#include "tests/editor/EditorUi.h"

#include "platform/system/CRegistryKey.h"
#include "platform/system/CWinApp.h"
#include "tests/support/Screenshot.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <vector>

namespace editortest {

void Pump()
{
    // Handling one event can post another or schedule a deletion, hence several rounds. Deferred
    // deletions are sent explicitly because processEvents alone may leave them waiting.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

bool WaitUntil(const std::function<bool()>& condition)
{
    for (int i = 0; i < 200 && !condition(); ++i)
        QTest::qWait(10);
    // The condition is evaluated once more after the loop, so it must bear being called
    // repeatedly.
    return condition();
}

// Returns at once; the body runs later, from the event loop that the caller starts next.
void WhenModal(std::function<void(QWidget* modal)> body, QWidget* besides)
{
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, body, tries, besides]() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == besides || !modal->isVisible()) {
            // At 10 ms a try this gives up after about three seconds, and the body is then never
            // run.
            if (++*tries > 300) {
                timer->stop();
                timer->deleteLater();
                ADD_FAILURE() << "no modal window came up";
            }
            return;
        }
        // The timer stops before the body runs, since the body may process events itself and a
        // further tick would run it a second time.
        timer->stop();
        timer->deleteLater();
        // The guard turns null when the window is destroyed, so the check five seconds later
        // cannot reach a deleted widget.
        const QPointer<QWidget> guarded(modal);
        body(modal);
        // A body that failed half-way leaves its window open; close it rather than hang the run.
        QTimer::singleShot(5000, [guarded]() {
            if (!guarded || !guarded->isVisible())
                return;
            ADD_FAILURE() << "a modal window stayed open after the test was done with it";
            if (auto* dialog = qobject_cast<QDialog*>(guarded.data()))
                dialog->reject();
        });
    });
    timer->start(10);
}

void Click(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

namespace {

CString SectionPath(LPCWSTR section) { return AfxGetApp()->GetSectionKeyPath(section); }

}  // namespace

std::map<std::string, std::string> HistoryValues(LPCWSTR section)
{
    std::map<std::string, std::string> values;
    CRegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, SectionPath(section), KEY_READ) != ERROR_SUCCESS)
        return values;
    // Probes the section name followed by 0 to 63, such as URL_History0, and passes over gaps.
    for (int i = 0; i < 64; ++i) {
        CString name;
        name.Format(u"%s%d", section, i);
        DWORD size = 0;
        if (key.QueryValue(name, nullptr, &size) != ERROR_SUCCESS)
            continue;
        // The size is in bytes, so 6 bytes give 4 zeroed units; the extra one ends the text even
        // if the stored value has no terminator.
        std::vector<char16_t> buffer(size / 2 + 1, u'\0');
        if (key.QueryValue(name, buffer.data(), &size) != ERROR_SUCCESS)
            continue;
        values[name.ToUtf8()] = CString(buffer.data()).ToUtf8();
    }
    return values;
}

void WriteHistoryValue(LPCWSTR name, const CString& text, LPCWSTR section)
{
    CRegistryKey key;
    ASSERT_EQ(key.Create(HKEY_CURRENT_USER, SectionPath(section)), ERROR_SUCCESS);
    ASSERT_EQ(key.SetValue(text, name), ERROR_SUCCESS);
}

void ClearHistory(LPCWSTR section)
{
    RegDeleteKeyW(HKEY_CURRENT_USER, SectionPath(section));
}

std::optional<std::string> LastExpanded()
{
    // Passed as the default, this marker tells an absent entry from one that is present but empty.
    const CString missing = u"\x1f(none)";
    const CString value = AfxGetApp()->GetProfileString(u"Settings", u"LastExpanded", missing);
    if (value == missing)
        return std::nullopt;
    return value.ToUtf8();
}

void SetLastExpanded(LPCWSTR value) { AfxGetApp()->WriteProfileString(u"Settings", u"LastExpanded", value); }

std::unique_ptr<CSiteStructure> Site(const char16_t* text)
{
    auto site = std::make_unique<CSiteStructure>();
    site->Parse(text);
    return site;
}

void SaveScreenshot(QWidget* widget, const char* name)
{
    test_support::SaveScreenshot(widget, QString::fromUtf8(name) + QStringLiteral(".png"));
}

}  // namespace editortest
