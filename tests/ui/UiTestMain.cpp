// The window tests' program: a private session (HOME, XDG_CONFIG_HOME, a 0700 XDG_RUNTIME_DIR in
// a fresh folder), then the application object, then a check that a real font is found, since
// missing fonts would draw empty boxes without a word.

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

std::filesystem::path MakeSession()
{
    char pattern[] = "/tmp/docket-ui-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) return {};
    const std::filesystem::path root = made;
    for (const auto& [name, variable] : {std::pair{"home", "HOME"}, {"config", "XDG_CONFIG_HOME"}, {"runtime", "XDG_RUNTIME_DIR"}}) {
        const std::filesystem::path folder = root / name;
        std::filesystem::create_directories(folder);
        chmod(folder.c_str(), 0700);
        setenv(variable, folder.c_str(), 1);
    }
    return root;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path session = MakeSession();
    if (session.empty()) {
        std::fprintf(stderr, "cannot make a private session folder\n");
        return 1;
    }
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
    std::error_code ignored;
    std::filesystem::remove_all(session, ignored);
    return result;
}
