/*
 * Gives the driver manager a configuration made for this run before the first test starts. SetUp
 * creates the scratch folder, writes both ini files into it and exports their places through
 * ODBCSYSINI and ODBCINI, then checks that the fixtures and the marker library exist. Scratch
 * works only between SetUp and TearDown, because it reads the folder object that these two create
 * and delete.
 */
#include "tests/sources/OdbcTestEnvironment.h"

#include "tests/support/TemporaryFolder.h"

#include <cstdlib>
#include <fstream>
#include <memory>

namespace {

constexpr const char* kDriverLibrary = "/usr/lib/x86_64-linux-gnu/odbc/libmdbodbc.so";

std::unique_ptr<test_support::TemporaryFolder> g_scratch;

const std::filesystem::path& scratchFolder()
{
    return g_scratch->path();
}

}  // namespace

void OdbcTestEnvironment::SetUp()
{
    g_scratch = std::make_unique<test_support::TemporaryFolder>("docket-odbc");

    std::ofstream ini(scratchFolder() / "odbcinst.ini");
    if (m_registerDriver) {
        // The tests need the real driver: without it they would prove nothing.
        ASSERT_TRUE(std::filesystem::exists(kDriverLibrary))
            << kDriverLibrary << " is missing; tools/install-deps installs odbc-mdbtools";
        ini << "[Microsoft Access Driver (*.mdb)]\nDriver=" << kDriverLibrary << "\n";
    }
    // Closing writes the buffered text out, so the file is complete before a test opens a
    // connection.
    ini.close();
    std::ofstream(scratchFolder() / "odbc.ini").close();
    ::setenv("ODBCSYSINI", scratchFolder().c_str(), 1);
    ::setenv("ODBCINI", (scratchFolder() / "odbc.ini").c_str(), 1);

    const char* fixtures = std::getenv("DOCKET_FIXTURES");
    ASSERT_TRUE(fixtures && std::filesystem::is_directory(fixtures)) << "DOCKET_FIXTURES names no folder";
    ASSERT_TRUE(std::filesystem::is_regular_file(LoadMarkerLibrary()))
        << "DOCKET_LOAD_MARKER_LIBRARY names no file";
}

void OdbcTestEnvironment::TearDown()
{
    g_scratch.reset();
}

std::filesystem::path OdbcTestEnvironment::Fixtures()
{
    const char* fixtures = std::getenv("DOCKET_FIXTURES");
    return fixtures ? fixtures : "";
}

std::filesystem::path OdbcTestEnvironment::Scratch()
{
    return scratchFolder();
}

std::filesystem::path OdbcTestEnvironment::LoadMarkerLibrary()
{
    const char* library = std::getenv("DOCKET_LOAD_MARKER_LIBRARY");
    // An unset variable gives an empty path, which fails the regular-file check in SetUp.
    return library ? library : "";
}
