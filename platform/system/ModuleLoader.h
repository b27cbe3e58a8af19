#pragma once
// Loading shared modules by path. After loading, the loader calls the module's exported
// `DllMain(HINSTANCE, DWORD reason, void*)` when it has one; a module that answers FALSE to
// DLL_PROCESS_ATTACH is unloaded again and the load fails.

#include "platform/base/CString.h"
#include "platform/system/WinDef.h"

inline constexpr DWORD DLL_PROCESS_DETACH = 0;
inline constexpr DWORD DLL_PROCESS_ATTACH = 1;
inline constexpr DWORD DLL_THREAD_ATTACH = 2;
inline constexpr DWORD DLL_THREAD_DETACH = 3;

// Null on failure; AfxGetLoadError then tells why.
HMODULE AfxLoadLibrary(LPCWSTR path);
bool AfxFreeLibrary(HMODULE module);
void* AfxGetProcAddress(HMODULE module, const char* name);
CString AfxGetLoadError();

// The handle of the loaded module that contains the given address (null when none does).
HMODULE AfxGetModuleHandleFromAddress(const void* address);
// The full path of a loaded module's file.
CString AfxGetModuleFileName(HMODULE module);
