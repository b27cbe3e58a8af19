#include "platform/system/ModuleLoader.h"
#include "platform/system/Resources.h"
#include "tests/support/CStringPrinter.h"

#include <gtest/gtest.h>

#include <filesystem>

class CBrindleExtension;

namespace {

// The module is built into the folder of the test program.
CString modulePath()
{
    return CString::FromUtf8((std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Docket.ubrx").string());
}

template <typename Fn>
Fn function(HMODULE module, const char* name)
{
    return reinterpret_cast<Fn>(AfxGetProcAddress(module, name));
}

}  // namespace

TEST(ModuleStartup, LoadedModuleRecordsItsHandleAndServesObjects)
{
    const HMODULE module = AfxLoadLibrary(modulePath());
    ASSERT_NE(module, nullptr) << AfxGetLoadError().ToUtf8();

    // The accessor is an ordinary exported C++ function of the module.
    const auto moduleHandle = function<HINSTANCE (*)()>(module, "_Z24GetExtensionModuleHandlev");
    ASSERT_NE(moduleHandle, nullptr);
    EXPECT_EQ(moduleHandle(), module);
    EXPECT_EQ(AfxGetModuleFileName(moduleHandle()), modulePath());

    const auto create = function<CBrindleExtension* (*)()>(module, "CreateExtensionObject");
    const auto destroy = function<void (*)(CBrindleExtension*)>(module, "DeleteExtensionObject");
    const auto toolbarText = function<int (*)(LPWSTR, UINT)>(module, "GetToolbarText");
    const auto description = function<int (*)(LPWSTR, UINT)>(module, "GetDescription");
    ASSERT_NE(create, nullptr);
    ASSERT_NE(destroy, nullptr);
    ASSERT_NE(toolbarText, nullptr);
    ASSERT_NE(description, nullptr);
    EXPECT_NE(AfxGetProcAddress(module, "GetToolbarBitmap"), nullptr);

    // The object is only handed back: the host's tests drive it through their own table.
    CBrindleExtension* object = create();
    ASSERT_NE(object, nullptr);
    destroy(object);
    destroy(nullptr);

    char16_t buffer[8] = {};
    EXPECT_EQ(toolbarText(buffer, 8), 6);
    EXPECT_EQ(CString(buffer), u"Docket");

    // Registered as an extension module, its resources are found through the chain ...
    EXPECT_EQ(AfxFindResourceHandle(32728, RT_BITMAP), module);
    EXPECT_TRUE(AfxFreeLibrary(module));
    // ... and once it is unloaded, no longer.
    EXPECT_EQ(AfxFindResourceHandle(32728, RT_BITMAP), nullptr);
}
