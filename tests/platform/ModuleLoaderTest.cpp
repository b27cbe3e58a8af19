/*
 * Loads small fixture modules and follows them from start-up to unloading. The fixtures export
 * functions that report what happened inside them, while a separate dlopen probe tells whether a
 * module is still in the process. Loads are counted, so each successful load needs its own free; a
 * load left open would disturb later tests that use the same fixture.
 */
#include "platform/system/ModuleLoader.h"

#include "tests/support/CStringPrinter.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// The fixture modules are built into the folder of the test program.
std::filesystem::path binDir() { return std::filesystem::read_symlink("/proc/self/exe").parent_path(); }

CString fixture(const char* name) { return CString::FromUtf8((binDir() / name).string()); }

// RTLD_NOLOAD gives a handle if the module is already in the process and does not load it
// otherwise, so asking does not change the answer.
bool stillLoaded(const CString& path)
{
    void* handle = dlopen(path.ToUtf8().c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return false;
    // The successful probe added a reference of its own; without giving it back the module would
    // stay loaded.
    dlclose(handle);
    return true;
}

// The caller names the function's type and nothing checks it against the module, so Fn must match
// the fixture's real signature. A name that is not found comes back as a null pointer.
template <typename Fn>
Fn function(HMODULE module, const char* name)
{
    return reinterpret_cast<Fn>(AfxGetProcAddress(module, name));
}

}  // namespace

TEST(ModuleLoader, AcceptingModuleIsStartedWithItsOwnHandleAndStoppedOnFree)
{
    const CString path = fixture("libfixture_accepting.so");
    const HMODULE module = AfxLoadLibrary(path);
    ASSERT_NE(module, nullptr) << AfxGetLoadError().ToUtf8();
    // A successful load leaves no error text behind.
    EXPECT_TRUE(AfxGetLoadError().IsEmpty());

    const auto startedWith = function<HINSTANCE (*)()>(module, "StartedWith");
    ASSERT_NE(startedWith, nullptr);
    EXPECT_EQ(startedWith(), module);
    EXPECT_EQ(AfxGetProcAddress(module, "NoSuchFunction"), nullptr);

    // The handle of an address inside the module is the module's handle, and its file is ours.
    EXPECT_EQ(AfxGetModuleHandleFromAddress(reinterpret_cast<const void*>(startedWith)), module);
    EXPECT_EQ(AfxGetModuleFileName(module), path);

    // The counter lives in the test because the module's own variables can no longer be read once
    // it is unloaded.
    int detached = 0;
    // The module needs the counter's address before the free, since stopping is what it reports
    // there.
    function<void (*)(int*)>(module, "ReportDetachTo")(&detached);
    EXPECT_TRUE(AfxFreeLibrary(module));
    EXPECT_EQ(detached, 1);
    EXPECT_FALSE(stillLoaded(path));
}

TEST(ModuleLoader, ModuleLoadedTwiceStartsOnceAndStopsWithTheLastFree)
{
    const CString path = fixture("libfixture_accepting.so");
    const HMODULE first = AfxLoadLibrary(path);
    const HMODULE second = AfxLoadLibrary(path);
    ASSERT_NE(first, nullptr) << AfxGetLoadError().ToUtf8();
    // The same handle comes back for both loads, so the two frees below may use either name.
    ASSERT_EQ(second, first);
    EXPECT_EQ(function<int (*)()>(first, "AttachCount")(), 1);

    int detached = 0;
    function<void (*)(int*)>(first, "ReportDetachTo")(&detached);
    EXPECT_TRUE(AfxFreeLibrary(second));
    EXPECT_EQ(detached, 0);  // still loaded once: its resources must stay registered
    EXPECT_TRUE(stillLoaded(path));
    EXPECT_TRUE(AfxFreeLibrary(first));
    EXPECT_EQ(detached, 1);
    EXPECT_FALSE(stillLoaded(path));
}

TEST(ModuleLoader, RefusingModuleFailsTheLoadAndIsUnloaded)
{
    const CString path = fixture("libfixture_refusing.so");
    EXPECT_EQ(AfxLoadLibrary(path), nullptr);
    // The refusal must be told apart from a file that could not be loaded, hence the check of the
    // text as well as of the null handle.
    EXPECT_NE(AfxGetLoadError().Find(u"initialisation failed"), -1) << AfxGetLoadError().ToUtf8();
    EXPECT_FALSE(stillLoaded(path));
}

TEST(ModuleLoader, ModuleWithoutStartUpFunctionLoads)
{
    const HMODULE module = AfxLoadLibrary(fixture("libfixture_plain.so"));
    ASSERT_NE(module, nullptr) << AfxGetLoadError().ToUtf8();
    EXPECT_EQ(function<int (*)()>(module, "PlainAnswer")(), 42);
    EXPECT_TRUE(AfxFreeLibrary(module));
}

TEST(ModuleLoader, MissingFileFailsWithAReason)
{
    EXPECT_EQ(AfxLoadLibrary(fixture("libno-such-module.so")), nullptr);
    EXPECT_NE(AfxGetLoadError().Find(u"libno-such-module.so"), -1) << AfxGetLoadError().ToUtf8();
    EXPECT_FALSE(AfxFreeLibrary(nullptr));
    EXPECT_EQ(AfxGetProcAddress(nullptr, "DllMain"), nullptr);
}

TEST(ModuleLoader, RelativePathGivesTheFullFileName)
{
    // The working directory belongs to the whole process. It is changed just for the load and
    // restored before the first ASSERT, which could otherwise leave the test with the wrong one.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(binDir());
    const HMODULE module = AfxLoadLibrary(u"./libfixture_plain.so");
    std::filesystem::current_path(before);
    ASSERT_NE(module, nullptr) << AfxGetLoadError().ToUtf8();
    // Asked after the directory is restored, so a name kept as "./libfixture_plain.so" would not
    // match.
    EXPECT_EQ(AfxGetModuleFileName(module), fixture("libfixture_plain.so"));
    AfxFreeLibrary(module);
}

TEST(ModuleLoader, AddressesOutsideAnyModuleHaveNoHandle)
{
    // The framework itself is a loaded module; a stack address belongs to none.
    const HMODULE platform = AfxGetModuleHandleFromAddress(reinterpret_cast<const void*>(&AfxLoadLibrary));
    ASSERT_NE(platform, nullptr);
    EXPECT_NE(AfxGetModuleFileName(platform).Find(u"libbrindle-platform.so"), -1);
    int local = 0;
    EXPECT_EQ(AfxGetModuleHandleFromAddress(&local), nullptr);
    // No module gives an empty name, so a failed address lookup can be passed straight on.
    EXPECT_TRUE(AfxGetModuleFileName(nullptr).IsEmpty());
}
