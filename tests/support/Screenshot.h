#pragma once
// Screenshots of the window tests, saved as PNG files in the build's screenshot folder
// (DOCKET_SCREENSHOTS; nothing is saved without it). On Qt's offscreen platform the picture is the
// widget's own rendering under its name. On an X server it is, in addition, the whole screen as the
// server shows it, frames of the window manager included, under "x-" and the name, taken by the
// x-screenshot script (DOCKET_X_SCREENSHOT); a picture that cannot be taken there fails the test.

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace test_support {

inline bool OnXServer() { return QGuiApplication::platformName() == QStringLiteral("xcb"); }

// Saves the screen of the X server as name in folder; false (with a test failure) when it cannot.
inline bool SaveServerScreenshot(const QString& folder, const QString& name)
{
    const QString script = qEnvironmentVariable("DOCKET_X_SCREENSHOT");
    if (script.isEmpty()) {
        ADD_FAILURE() << "DOCKET_X_SCREENSHOT does not name the screenshot script";
        return false;
    }
    QProcess shot;
    shot.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    shot.start(script, {name, folder});
    if (!shot.waitForFinished(30000) || shot.exitStatus() != QProcess::NormalExit || shot.exitCode() != 0) {
        ADD_FAILURE() << "x-screenshot failed for " << name.toStdString();
        return false;
    }
    return true;
}

// widget may be null on the X server, where the screen is taken whatever it shows.
inline void SaveScreenshot(QWidget* widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("DOCKET_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    if (widget && !OnXServer()) {
        EXPECT_TRUE(widget->grab().toImage().save(folder + QStringLiteral("/") + name)) << name.toStdString();
    }
    if (!OnXServer())
        return;
    // What the server shows lags behind the widgets: let them paint and the server draw it.
    if (widget && widget->isVisible())
        (void)QTest::qWaitForWindowExposed(widget->window());
    QApplication::processEvents();
    QApplication::sync();
    QTest::qWait(50);
    SaveServerScreenshot(folder, QStringLiteral("x-") + name);
}

}  // namespace test_support
