#include "platform/system/ModuleLoader.h"

#include <dlfcn.h>
#include <filesystem>
#include <link.h>
#include <map>

namespace {

using DllMainFn = BOOL (*)(HINSTANCE, DWORD, void*);

// How often each module is loaded: like the classic platform, a module hears of the process
// attaching on its first load and of it detaching on its last free only.
std::map<void*, int>& loadCounts()
{
    static std::map<void*, int> counts;
    return counts;
}

CString& lastError()
{
    static CString error;
    return error;
}

void* native(HMODULE module) { return reinterpret_cast<void*>(module); }

DllMainFn entryPoint(void* handle) { return reinterpret_cast<DllMainFn>(dlsym(handle, "DllMain")); }

}  // namespace

HMODULE AfxLoadLibrary(LPCWSTR path)
{
    // The loader records a path as it was given; an absolute one keeps AfxGetModuleFileName right
    // after the current folder changes. A bare name is left to the library search.
    std::string file = CString(path).ToUtf8();
    if (file.find('/') != std::string::npos) {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(file, error);
        if (!error)
            file = absolute.lexically_normal().string();
    }
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        lastError() = CString::FromUtf8(why ? why : "cannot load the module");
        return nullptr;
    }
    const auto module = reinterpret_cast<HMODULE>(handle);
    int& count = loadCounts()[handle];
    if (count == 0) {
        if (DllMainFn main = entryPoint(handle); main && !main(module, DLL_PROCESS_ATTACH, nullptr)) {
            loadCounts().erase(handle);
            dlclose(handle);
            lastError() = CString::FromUtf8(file) + u": the module's initialisation failed";
            return nullptr;
        }
    }
    ++count;
    lastError().Empty();
    return module;
}

bool AfxFreeLibrary(HMODULE module)
{
    if (!module)
        return false;
    const auto found = loadCounts().find(native(module));
    if (found != loadCounts().end() && --found->second == 0) {
        loadCounts().erase(found);
        if (DllMainFn main = entryPoint(native(module)))
            main(module, DLL_PROCESS_DETACH, nullptr);
    }
    return dlclose(native(module)) == 0;
}

void* AfxGetProcAddress(HMODULE module, const char* name)
{
    return module ? dlsym(native(module), name) : nullptr;
}

CString AfxGetLoadError() { return lastError(); }

HMODULE AfxGetModuleHandleFromAddress(const void* address)
{
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname)
        return nullptr;
    // RTLD_NOLOAD hands back the handle of the object already loaded; drop the extra reference.
    void* handle = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return nullptr;
    dlclose(handle);
    return reinterpret_cast<HMODULE>(handle);
}

CString AfxGetModuleFileName(HMODULE module)
{
    link_map* map = nullptr;
    if (!module || dlinfo(native(module), RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name)
        return {};
    return CString::FromUtf8(map->l_name);
}
