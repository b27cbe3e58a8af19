#pragma once
// A test program's own extension module, set up as a module's start-up does it: its resources
// registered under a handle of its own and the module joined to the chain of extension modules,
// where the framework's lookups find it, for the whole run of the program.

#include "platform/system/ExtensionModule.h"
#include "platform/system/Resources.h"

#include <gtest/gtest.h>

#include <span>

namespace test_support {

class ResourceModule : public ::testing::Environment {
public:
    explicit ResourceModule(std::span<const ResourceEntry> resources) : m_resources(resources) {}

    void SetUp() override
    {
        // The module state's address serves as the handle: unique, and valid for the whole run.
        const auto module = reinterpret_cast<HINSTANCE>(&m_state);
        AfxRegisterResources(module, m_resources);
        ASSERT_TRUE(AfxInitExtensionModule(m_state, module));
        // The chain owns the library object until AfxTermExtensionModule.
        new CDynLinkLibrary(m_state);
    }
    void TearDown() override
    {
        AfxTermExtensionModule(m_state);
        AfxUnregisterResources(reinterpret_cast<HINSTANCE>(&m_state));
    }

private:
    std::span<const ResourceEntry> m_resources;
    AFX_EXTENSION_MODULE m_state;
};

}  // namespace test_support
