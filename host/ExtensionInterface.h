/*
 * Fixes a binary contract through the order of virtual functions: a call through the interface
 * becomes an index into the object's table, so host and module must agree on slot order,
 * signatures, and the layout of the string and array classes passed across. An object comes from
 * the module's create function, is used through the slots, and goes back through its delete
 * function, so that the module that allocated it also frees it.
 */
#pragma once
// The host's declaration of a page-object extension: the 39 slots of the operation table that
// every extension module's objects implement, in their fixed order. The host calls objects only
// through this table; it never sees the module's own class.

#include "platform/base/CString.h"
#include "platform/base/CStringArray.h"
#include "platform/system/WinDef.h"

// The forward declaration is enough because Serialize takes the archive by reference; code that
// uses the archive needs the full class.
class CArchive;

// Adding, removing or reordering a virtual shifts the slots after it. With one inserted before
// Draw, the host would call index 3 for Draw and reach Properties in a module built to the old
// order.
class IExtensionObject {
public:
    // The numbering counts the destructor as a single entry, as the Microsoft table layout does;
    // the Itanium layout gives it two, which would move GetVersion to index 2.
    virtual ~IExtensionObject() = default;                                     // 0
    virtual int GetVersion() = 0;                                              // 1
    virtual void Draw(HDC dc, RECT* rect) = 0;                                 // 2
    virtual void Properties(HWND parent) = 0;                                  // 3
    // A CString returned by value belongs to the caller, which destroys it, so text allocated in
    // the module is released by host code and both sides need compatible allocators.
    virtual CString GetHtml(LPCWSTR text) = 0;                                 // 4
    virtual CString GetHeaderHtml() = 0;                                       // 5
    virtual int CopyFiles(LPCWSTR from, LPCWSTR to) = 0;                       // 6
    virtual void Move(RECT* rect) = 0;                                         // 7
    virtual void Serialize(CArchive& ar) = 0;                                  // 8
    virtual int UseDIV() = 0;                                                  // 9
    virtual void GetMinimumSize(int& width, int& height) = 0;                  // 10
    virtual CString GetBkColor() = 0;                                          // 11
    virtual CString GetBeginOfBodyHTML() = 0;                                  // 12
    virtual CString GetEndOfBodyHTML() = 0;                                    // 13
    virtual void IncludeResource(CStringArray& resources) = 0;                 // 14
    virtual void SetSiteStructure(LPCWSTR text) = 0;                           // 15
    virtual void SetID(int id) = 0;                                            // 16
    virtual int IncludePngFix() = 0;                                           // 17
    virtual int GetURLCount() = 0;                                             // 18
    virtual CString GetURL(int index) = 0;                                     // 19
    virtual void SetURL(int index, LPCWSTR url) = 0;                           // 20
    virtual CString GetBkImage() = 0;                                          // 21
    virtual int GetAssetCount() = 0;                                           // 22
    virtual CString GetAssetFileName(int index) = 0;                           // 23
    virtual void SetAssetFileName(int index, LPCWSTR fileName) = 0;            // 24
    virtual CString GetDocumentReadyScript() = 0;                              // 25
    virtual void SetUniqueName(LPCWSTR name) = 0;                              // 26
    virtual CString GetTheme() = 0;                                            // 27
    virtual void SetPublishFolders(CStringArray& folders) = 0;                 // 28
    virtual void SetRootFolder(LPCWSTR folder) = 0;                            // 29
    virtual void SetSharedFolder(LPCWSTR folder) = 0;                          // 30
    virtual void SetStyleSheet(LPCWSTR styleSheet) = 0;                        // 31
    virtual CString GetStartofPageHTML() = 0;                                  // 32
    virtual CString GetUniqueName() = 0;                                       // 33
    virtual CString GetCSS() = 0;                                              // 34
    virtual void IncludeFonts(CStringArray& fonts) = 0;                        // 35
    virtual int GetDisplayMode() = 0;                                          // 36
    // The second parameter must stay and be passed, since it is part of the signature that modules
    // implement.
    virtual void LoadBreakpointData(int breakpoint, int unused) = 0;           // 37
    // Appending after this slot leaves indexes 0 to 38 in place, but an object built without the
    // new method has no entry 39 to call.
    virtual CString GetBreakPointCSS(int a, int b, int c, int d) = 0;          // 38
};

// The functions every extension module exports by name.
extern "C" {
using CreateExtensionObjectFn = IExtensionObject* (*)();
using DeleteExtensionObjectFn = void (*)(IExtensionObject*);
using GetToolbarBitmapFn = HBITMAP (*)();
using GetToolbarTextFn = int (*)(LPWSTR buffer, UINT capacity);
using GetDescriptionFn = int (*)(LPWSTR buffer, UINT capacity);
}
