// The module's entry points: start-up and shut-down with the framework, and the functions the host
// looks up by name.

#include "core/BrindleExtension.h"

#include "platform/system/ExtensionModule.h"
#include "platform/system/ModuleLoader.h"
#include "resources/ModuleResources.h"

#include <algorithm>
#include <new>
#include <string_view>

namespace {

AFX_EXTENSION_MODULE g_extensionModule;
HINSTANCE g_moduleHandle = nullptr;

// Copies text as lstrcpyn does: at most capacity - 1 characters and a terminating zero.
int copyText(std::u16string_view text, LPWSTR buffer, UINT capacity)
{
    if (capacity == 0)
        return 0;
    const std::size_t n = std::min<std::size_t>(text.size(), capacity - 1);
    std::copy_n(text.begin(), n, buffer);
    buffer[n] = u'\0';
    return static_cast<int>(std::min<std::size_t>(text.size(), capacity));
}

}  // namespace

HINSTANCE GetExtensionModuleHandle() { return g_moduleHandle; }

extern "C" BOOL DllMain(HINSTANCE instance, DWORD reason, void*)
{
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        if (!AfxInitExtensionModule(g_extensionModule, instance))
            return FALSE;
        // The resource chain owns the library object until AfxTermExtensionModule.
        new CDynLinkLibrary(g_extensionModule);
        AfxRegisterResources(instance, DocketResources());
        g_moduleHandle = instance;
        return TRUE;
    case DLL_PROCESS_DETACH:
        AfxUnregisterResources(instance);
        AfxTermExtensionModule(g_extensionModule);
        g_moduleHandle = nullptr;
        return TRUE;
    default:
        return TRUE;
    }
}

extern "C" CBrindleExtension* CreateExtensionObject() { return new (std::nothrow) CBrindleExtension; }

extern "C" void DeleteExtensionObject(CBrindleExtension* object) { delete object; }

extern "C" int GetToolbarText(LPWSTR buffer, UINT capacity) { return copyText(u"Docket", buffer, capacity); }

extern "C" int GetDescription(LPWSTR buffer, UINT capacity)
{
    return copyText(u"Docket is a CSS only event viewer", buffer, capacity);
}
