// The window tests' program: a private session (HOME, XDG_CONFIG_HOME, a 0700 XDG_RUNTIME_DIR in
// a fresh folder), then the application object, then a check that a real font is found, since
// missing fonts would draw empty boxes without a word.

#include "tests/support/SessionFolders.h"
#include "tests/support/TemporaryFolder.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    const test_support::TemporaryFolder session("docket-ui");
    test_support::UseSessionFolders(session.path());
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int result = 1;
    {
        QApplication app(argc, argv);
        const QStringList families = QFontDatabase::families();
        const QFontInfo info(QFont(QStringLiteral("Liberation Sans")));
        if (families.isEmpty() || !QFontDatabase::hasFamily(info.family())) {
            std::fprintf(stderr, "no usable font found: text would draw as empty boxes\n");
        } else {
            ::testing::InitGoogleTest(&argc, argv);
            result = RUN_ALL_TESTS();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return result;
}
