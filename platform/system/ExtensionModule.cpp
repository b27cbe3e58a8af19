/*
 * Maintains a process-wide list of resource-bearing modules and searches it for resources.
 * AfxInitExtensionModule fills the state, from which a CDynLinkLibrary copies its handles as it
 * adds itself to the list. AfxTermExtensionModule later deletes the module's entries, so they must
 * be created with new.
 */
#include "platform/system/ExtensionModule.h"

#include "platform/system/Resources.h"

#include <algorithm>
#include <vector>

namespace {

// The resource chain, oldest first; lookups walk it from the back.
std::vector<CDynLinkLibrary*>& chain()
{
    static std::vector<CDynLinkLibrary*> libraries;
    return libraries;
}

}  // namespace

bool AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE module)
{
    if (!module)
        return false;
    state.hModule = module;
    state.hResource = module;
    state.bInitialized = true;
    return true;
}

void AfxTermExtensionModule(AFX_EXTENSION_MODULE& state)
{
    // Collected first because each destructor erases its entry from chain(), which would
    // invalidate the iteration.
    std::vector<CDynLinkLibrary*> mine;
    for (CDynLinkLibrary* library : chain()) {
        if (library->m_hModule == state.hModule)
            mine.push_back(library);
    }
    for (CDynLinkLibrary* library : mine)
        delete library;
    state.bInitialized = false;
}

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state)
    : m_hModule(state.hModule), m_hResource(state.hResource)
{
    chain().push_back(this);
}

CDynLinkLibrary::~CDynLinkLibrary() { std::erase(chain(), this); }

HINSTANCE AfxFindResourceHandle(UINT id, UINT type)
{
    // The newest library is asked first, so when two modules hold the same id and type, the later
    // one wins.
    for (auto it = chain().rbegin(); it != chain().rend(); ++it) {
        if (AfxFindResource((*it)->m_hResource, id, type))
            return (*it)->m_hResource;
    }
    return nullptr;
}
