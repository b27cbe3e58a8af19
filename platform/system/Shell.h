#pragma once
// The shell's "open": hands a document or an address to the program the desktop opens such things
// with. Every request goes through one replaceable handler, so that a test sees what would be
// opened instead of a viewer appearing. The default handler starts xdg-open (found on PATH) on the
// document's absolute path, detached, without a shell in between.

#include "platform/system/WinDef.h"

#include <functional>

// Results below 33 are failures, as the shell reports them.
inline constexpr int SE_ERR_FNF = 2;
inline constexpr int SE_ERR_PNF = 3;
inline constexpr int SE_ERR_OOM = 8;
inline constexpr int SE_ERR_NOASSOC = 31;
inline constexpr int kShellOpened = 42;

struct ShellRequest {
    LPCWSTR operation = nullptr;  // null means "open"
    LPCWSTR file = nullptr;
    LPCWSTR parameters = nullptr;
    LPCWSTR directory = nullptr;
    int show = 0;
};

// Returns a value above 32 when the request was handed on, else one of the failures above.
using ShellHandler = std::function<int(const ShellRequest& request)>;

// The result is the handler's value as an instance handle, as the shell's own function gives it.
HINSTANCE ShellExecuteW(HWND owner, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                        int show);

// Installs handler (an empty one restores the default) and returns the one it replaces.
ShellHandler AfxSetShellHandler(ShellHandler handler);

// What the default handler does: only "open" (or no operation) of an existing document or of an
// address with a scheme; parameters are not passed on. A document whose type has no program in
// the desktop's associations (xdg-mime) is SE_ERR_NOASSOC, as the opener's own failure is not seen.
int OpenWithDesktop(const ShellRequest& request);
