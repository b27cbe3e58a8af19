// The property sheet tests' program: a private session, the host's application object, the
// module's resources in the chain, and a font configuration that adds "Arial" and "Times New Roman" (copies of the Liberation faces
// under those names) to the installed fonts, so that the family list's fallback and prefix rules
// meet the families they are written for.

#include "platform/system/CWinApp.h"
#include "resources/ModuleResources.h"
#include "tests/support/ResourceModule.h"
#include "tests/support/SessionFolders.h"
#include "tests/support/TemporaryFolder.h"

#include <QApplication>
#include <QFontDatabase>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

const fs::path kLiberation = "/usr/share/fonts/truetype/liberation2";

// A fontconfig rule that gives the font file another family name.
std::string Rename(const fs::path& file, const char* family)
{
    return "  <match target=\"scan\"><test name=\"file\"><string>" + file.string() +
           "</string></test><edit name=\"family\" mode=\"assign_replace\"><string>" + family +
           "</string></edit></match>\n";
}

bool WriteFontConfig(const fs::path& root)
{
    const fs::path fonts = root / "fonts";
    fs::create_directories(fonts);
    fs::create_directories(root / "fontconfig-cache");
    std::error_code error;
    fs::copy_file(kLiberation / "LiberationSans-Regular.ttf", fonts / "arial.ttf", error);
    if (error) return false;
    fs::copy_file(kLiberation / "LiberationSerif-Regular.ttf", fonts / "times.ttf", error);
    if (error) return false;
    const fs::path conf = root / "fonts.conf";
    std::ofstream out(conf);
    out << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
        << "  <cachedir>" << (root / "fontconfig-cache").string() << "</cachedir>\n"
        << "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
        << "  <dir>" << fonts.string() << "</dir>\n"
        << Rename(fonts / "arial.ttf", "Arial") << Rename(fonts / "times.ttf", "Times New Roman") << "</fontconfig>\n";
    if (!out.good()) return false;
    setenv("FONTCONFIG_FILE", conf.c_str(), 1);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const test_support::TemporaryFolder session("docket-editor");
    test_support::UseSessionFolders(session.path());
    if (!WriteFontConfig(session.path())) {
        std::fprintf(stderr, "cannot set up the test fonts from %s (run tools/install-deps)\n", kLiberation.c_str());
        return 1;
    }
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int result = 1;
    {
        QApplication app(argc, argv);
        // The Event dialog remembers addresses under the host application's registry key.
        CWinApp winApp(u"Brindle");
        winApp.SetRegistryKey(u"Brindle");
        if (!QFontDatabase::hasFamily(QStringLiteral("Arial")) || !QFontDatabase::hasFamily(QStringLiteral("Times New Roman"))) {
            std::fprintf(stderr, "the test fonts Arial and Times New Roman were not found\n");
        } else {
            ::testing::InitGoogleTest(&argc, argv);
            ::testing::AddGlobalTestEnvironment(new test_support::ResourceModule(DocketResources()));
            result = RUN_ALL_TESTS();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return result;
}
