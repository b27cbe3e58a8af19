/*
 * Builds a temporary folder for one test process and points the session folders, the cache and
 * fontconfig at it through the environment. This has to happen before fonts are first used,
 * because fontconfig reads its configuration once and keeps it. The folder's path is the shared
 * state: while it is empty nothing has been prepared, and at exit it names what to delete.
 */
#include "tests/controls/TestEnvironment.h"

#include "tests/support/SessionFolders.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

std::string g_folder;

// Runs at process exit, where an exception could not be handled, so errors go into a code that is
// dropped.
void RemoveFolder()
{
    std::error_code ignored;
    if (!g_folder.empty())
        fs::remove_all(g_folder, ignored);
}

fs::path MakeFolder(const fs::path& path)
{
    fs::create_directories(path);
    // Replaces whatever the umask allowed: the owner has full access and others have none.
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

void Require(bool condition, const std::string& what)
{
    if (!condition)
        throw std::runtime_error("test environment: " + what);
}

// The installed fonts, the classic Windows fonts of the wine package (symbol and raster faces
// among them), and a copy of Tahoma renamed to a vertical-writing '@' face.
void WriteFontConfig(const fs::path& root)
{
    const fs::path wine = "/usr/share/wine/fonts";
    Require(fs::exists(wine / "marlett.ttf"), "the symbol font /usr/share/wine/fonts/marlett.ttf is missing; run tools/install-deps");
    const fs::path fixtures = MakeFolder(root / "fonts");
    // A copy is needed because the rule below renames by file path; renaming the original would
    // take plain Tahoma out of the font list.
    fs::copy_file(wine / "tahoma.ttf", fixtures / "vertical.ttf");
    const fs::path cache = MakeFolder(root / "fontconfig-cache");
    const fs::path conf = root / "fonts.conf";
    std::ofstream out(conf);
    out << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
        // First, so that the caches of the fixture folders are written here and nowhere else.
        << "  <cachedir>" << cache.string() << "</cachedir>\n"
        << "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
        << "  <dir>" << wine.string() << "</dir>\n"
        << "  <dir>" << fixtures.string() << "</dir>\n"
        << "  <selectfont><acceptfont><pattern><patelt name=\"scalable\"><bool>false</bool></patelt>"
           "</pattern></acceptfont></selectfont>\n"
        << "  <match target=\"scan\"><test name=\"file\"><string>" << (fixtures / "vertical.ttf").string()
        << "</string></test><edit name=\"family\" mode=\"assign_replace\"><string>@Tahoma Vertical</string>"
           "</edit></match>\n"
        << "</fontconfig>\n";
    Require(out.good(), "cannot write " + conf.string());
    setenv("FONTCONFIG_FILE", conf.c_str(), 1);
}

}  // namespace

const std::string& TestFolder() { return g_folder; }

void PrepareTestEnvironment()
{
    // A second call changes nothing, so a process has one folder.
    if (!g_folder.empty())
        return;
    std::string pattern = (fs::temp_directory_path() / "docket-controls-XXXXXX").string();
    // mkdtemp replaces the six X in the string itself, so pattern holds the real path afterwards.
    Require(mkdtemp(pattern.data()) != nullptr, "cannot make a temporary folder");
    g_folder = pattern;
    std::atexit(RemoveFolder);
    const fs::path root = g_folder;
    test_support::UseSessionFolders(root);
    setenv("XDG_CACHE_HOME", MakeFolder(root / "cache").c_str(), 1);
    WriteFontConfig(root);
}
