#pragma once
// CExtensionLibrary: one loaded extension module and its five functions. Objects it creates are
// handed out with a deleter that returns them to the module.

#include "host/ExtensionInterface.h"
#include "platform/base/CString.h"

#include <memory>
#include <string>

class CExtensionLibrary {
public:
    struct ObjectDeleter {
        DeleteExtensionObjectFn deleteObject = nullptr;
        void operator()(IExtensionObject* object) const { deleteObject(object); }
    };
    using ObjectPtr = std::unique_ptr<IExtensionObject, ObjectDeleter>;

    // Loads the module or throws HostError (missing file, failed start-up, missing function).
    explicit CExtensionLibrary(const std::string& path);
    CExtensionLibrary(const CExtensionLibrary&) = delete;
    CExtensionLibrary& operator=(const CExtensionLibrary&) = delete;
    ~CExtensionLibrary();

    // The module file beside the running program, or else where an installation puts it.
    static std::string DefaultPath();

    // Throws HostError when the module cannot create one.
    ObjectPtr CreateObject() const;
    // The caller owns the bitmap; null when the module has none.
    HBITMAP ToolbarBitmap() const { return m_getToolbarBitmap(); }
    int ToolbarText(LPWSTR buffer, UINT capacity) const { return m_getToolbarText(buffer, capacity); }
    int Description(LPWSTR buffer, UINT capacity) const { return m_getDescription(buffer, capacity); }
    CString ToolbarText() const;
    CString Description() const;

private:
    HMODULE m_module = nullptr;
    CreateExtensionObjectFn m_createObject = nullptr;
    DeleteExtensionObjectFn m_deleteObject = nullptr;
    GetToolbarBitmapFn m_getToolbarBitmap = nullptr;
    GetToolbarTextFn m_getToolbarText = nullptr;
    GetDescriptionFn m_getDescription = nullptr;
};
