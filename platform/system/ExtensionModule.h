#pragma once
// Registration of an extension module with the framework, so that resource lookups find it.

#include "platform/base/CObject.h"
#include "platform/system/WinDef.h"

struct AFX_EXTENSION_MODULE {
    bool bInitialized = false;
    HMODULE hModule = nullptr;
    HINSTANCE hResource = nullptr;
};

// Fails (returns false) for a null handle.
bool AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE module);
void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state);

// Joins the module to the resource chain for as long as it lives; AfxTermExtensionModule deletes
// the libraries created for its module.
class CDynLinkLibrary : public CObject {
public:
    explicit CDynLinkLibrary(AFX_EXTENSION_MODULE& state);
    CDynLinkLibrary(const CDynLinkLibrary&) = delete;
    CDynLinkLibrary& operator=(const CDynLinkLibrary&) = delete;
    ~CDynLinkLibrary() override;

    HMODULE m_hModule = nullptr;
    HINSTANCE m_hResource = nullptr;
};
