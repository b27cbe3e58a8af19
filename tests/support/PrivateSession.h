#pragma once
// Gives a test program its own HOME, XDG_CONFIG_HOME and a private (0700) XDG_RUNTIME_DIR in a
// fresh temporary folder, removed at exit, so that nothing a test does reaches the user's files
// and Qt finds the runtime folder it wants. Include it in one source file of the test program.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace test_support {

class PrivateSession : public ::testing::Environment {
public:
    void SetUp() override
    {
        char pattern[] = "/tmp/docket-test-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr) << "cannot make a temporary folder";
        m_root = made;
        const auto make = [&](const char* name, const char* variable) {
            const std::filesystem::path folder = m_root / name;
            std::filesystem::create_directories(folder);
            chmod(folder.c_str(), 0700);
            setenv(variable, folder.c_str(), 1);
        };
        make("home", "HOME");
        make("config", "XDG_CONFIG_HOME");
        make("runtime", "XDG_RUNTIME_DIR");
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

private:
    std::filesystem::path m_root;
};

inline const bool kPrivateSessionRegistered =
    (::testing::AddGlobalTestEnvironment(new PrivateSession), true);

}  // namespace test_support
