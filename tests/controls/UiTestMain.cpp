// The controls' window tests: a private session with the fixture fonts, Qt's offscreen platform,
// the application object with a main window, and a check that a real font is found, since missing
// fonts would draw empty boxes without a word.

#include "platform/system/CWinApp.h"
#include "tests/controls/TestEnvironment.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    PrepareTestEnvironment();
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int result = 1;
    {
        QApplication app(argc, argv);
        CWinApp winApp(u"Controls Test");
        const QFontInfo info(QFont(QStringLiteral("DejaVu Sans")));
        if (!QFontDatabase::hasFamily(info.family()) || info.family() != QStringLiteral("DejaVu Sans")) {
            std::fprintf(stderr, "no usable font found: text would draw as empty boxes\n");
        } else {
            ::testing::InitGoogleTest(&argc, argv);
            result = RUN_ALL_TESTS();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return result;
}
