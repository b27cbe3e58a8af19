// The editor's window tests: a private session (so the remembered addresses and the profile land
// in a registry file of the test's own), the host's application object with its registry key and
// profile name, the module's resources in the chain, and a check that a real font is found.

#include "platform/system/CWinApp.h"
#include "resources/ModuleResources.h"
#include "tests/support/ResourceModule.h"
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
    const test_support::TemporaryFolder session("docket-editor");
    test_support::UseSessionFolders(session.path());
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int result = 1;
    {
        QApplication app(argc, argv);
        CWinApp winApp(u"Brindle");
        winApp.SetRegistryKey(u"Brindle Software");
        const QFontInfo info(QFont(QStringLiteral("Liberation Sans")));
        if (QFontDatabase::families().isEmpty() || !QFontDatabase::hasFamily(info.family())) {
            std::fprintf(stderr, "no usable font found: text would draw as empty boxes\n");
        } else {
            ::testing::InitGoogleTest(&argc, argv);
            ::testing::AddGlobalTestEnvironment(new test_support::ResourceModule(DocketResources()));
            result = RUN_ALL_TESTS();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return result;
}
