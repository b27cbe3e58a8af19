/*
 * Loads an extension module, resolves the five functions it must export and wraps them for the
 * host. The constructor either gets all five or throws, so the other methods call them without a
 * check. Objects handed out carry a pointer to the module's own delete function, so they must be
 * destroyed before the library object, whose destructor unloads the module.
 */
#include "host/ExtensionLibrary.h"

#include "host/HostError.h"
#include "platform/system/ModuleLoader.h"

#include <filesystem>
#include <vector>

namespace {

template <typename Fn>
Fn lookUp(HMODULE module, const char* name, const std::string& path)
{
    void* address = AfxGetProcAddress(module, name);
    if (!address)
        throw HostError(path + ": the module does not export " + name);
    return reinterpret_cast<Fn>(address);
}

// Asks a module function for its whole text, growing the buffer until the text fits.
CString wholeText(int (*fn)(LPWSTR, UINT))
{
    // Tries capacities from 256 to 1048576, four times larger each round. A length equal to the
    // capacity counts as not fitting, since no room is left for the terminator: 255 characters fit
    // the first buffer, 256 need the second. A negative length is retried too.
    for (UINT capacity = 256; capacity <= (1u << 20); capacity *= 4) {
        std::vector<char16_t> buffer(capacity, u'\0');
        const int length = fn(buffer.data(), capacity);
        if (length >= 0 && static_cast<UINT>(length) < capacity)
            return CString(buffer.data());
    }
    throw HostError("the module's text does not fit a buffer of 1048576 characters");
}

}  // namespace

CExtensionLibrary::CExtensionLibrary(const std::string& path)
{
    if (!std::filesystem::exists(path))
        throw HostError(path + ": no such module file");
    m_module = AfxLoadLibrary(CString::FromUtf8(path));
    if (!m_module)
        throw HostError(path + ": cannot load the module: " + AfxGetLoadError().ToUtf8());
    // The destructor does not run for a constructor that throws, so the module is released here.
    try {
        m_createObject = lookUp<CreateExtensionObjectFn>(m_module, "CreateExtensionObject", path);
        m_deleteObject = lookUp<DeleteExtensionObjectFn>(m_module, "DeleteExtensionObject", path);
        m_getToolbarBitmap = lookUp<GetToolbarBitmapFn>(m_module, "GetToolbarBitmap", path);
        m_getToolbarText = lookUp<GetToolbarTextFn>(m_module, "GetToolbarText", path);
        m_getDescription = lookUp<GetDescriptionFn>(m_module, "GetDescription", path);
    } catch (...) {
        AfxFreeLibrary(m_module);
        throw;
    }
}

CExtensionLibrary::~CExtensionLibrary()
{
    AfxFreeLibrary(m_module);
}

std::string CExtensionLibrary::DefaultPath()
{
    std::error_code error;
    // The kernel's link names the program's file itself, whatever symlink on the PATH started it.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    // Without the link, a bare name is left, which the constructor's existence check takes
    // relative to the current folder.
    if (error)
        return "Docket.ubrx";
    // In the build every binary shares one folder; installed, the module has a folder of its own
    // at a fixed place relative to the program's.
    const std::filesystem::path beside = self.parent_path() / "Docket.ubrx";
    const std::filesystem::path installed =
        (self.parent_path() / DOCKET_MODULEDIR_FROM_BINDIR / "Docket.ubrx").lexically_normal();
    // The module beside the program wins when both exist. When neither does, that path is returned
    // too, so the constructor's error names it.
    if (!std::filesystem::exists(beside, error) && std::filesystem::exists(installed, error))
        return installed.string();
    return beside.string();
}

CExtensionLibrary::ObjectPtr CExtensionLibrary::CreateObject() const
{
    IExtensionObject* object = m_createObject();
    if (!object)
        throw HostError("the module could not create an object (out of memory)");
    return ObjectPtr(object, ObjectDeleter{m_deleteObject});
}

CString CExtensionLibrary::ToolbarText() const
{
    return wholeText(m_getToolbarText);
}

CString CExtensionLibrary::Description() const
{
    return wholeText(m_getDescription);
}
