#include "tests/sources/OdbcTestEnvironment.h"

#include <cstdlib>
#include <fstream>

namespace {

constexpr const char* kDriverLibrary = "/usr/lib/x86_64-linux-gnu/odbc/libmdbodbc.so";

std::filesystem::path& scratchFolder()
{
    static std::filesystem::path folder;
    return folder;
}

}  // namespace

void OdbcTestEnvironment::SetUp()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "docket-odbc-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << "cannot create a scratch folder";
    scratchFolder() = pattern;

    std::ofstream ini(scratchFolder() / "odbcinst.ini");
    if (m_registerDriver) {
        // The tests need the real driver: without it they would prove nothing.
        ASSERT_TRUE(std::filesystem::exists(kDriverLibrary))
            << kDriverLibrary << " is missing; tools/install-deps installs odbc-mdbtools";
        ini << "[Microsoft Access Driver (*.mdb)]\nDriver=" << kDriverLibrary << "\n";
    }
    ini.close();
    std::ofstream(scratchFolder() / "odbc.ini").close();
    ::setenv("ODBCSYSINI", scratchFolder().c_str(), 1);
    ::setenv("ODBCINI", (scratchFolder() / "odbc.ini").c_str(), 1);

    const char* fixtures = std::getenv("DOCKET_FIXTURES");
    ASSERT_TRUE(fixtures && std::filesystem::is_directory(fixtures)) << "DOCKET_FIXTURES names no folder";
}

void OdbcTestEnvironment::TearDown()
{
    std::error_code ignored;
    std::filesystem::remove_all(scratchFolder(), ignored);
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
