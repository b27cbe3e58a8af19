#pragma once
// Gives a test program its own HOME, XDG_CONFIG_HOME and a private (0700) XDG_RUNTIME_DIR in a
// fresh temporary folder, removed at exit, so that nothing a test does reaches the user's files
// and Qt finds the runtime folder it wants. Include it in one source file of the test program.

#include "tests/support/SessionFolders.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace test_support {

class PrivateSession : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_root = std::make_unique<TemporaryFolder>("docket-test");
        UseSessionFolders(m_root->path());
    }
    void TearDown() override { m_root.reset(); }

private:
    std::unique_ptr<TemporaryFolder> m_root;
};

inline const bool kPrivateSessionRegistered =
    (::testing::AddGlobalTestEnvironment(new PrivateSession), true);

}  // namespace test_support
