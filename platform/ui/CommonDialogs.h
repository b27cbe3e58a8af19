#pragma once
// Answers for the common dialogs without a person: a test (or an automated host) installs a hook,
// and DoModal asks it instead of showing the dialog. The hook returns IDOK or IDCANCEL and, for
// IDOK, fills in the value chosen.

#include "platform/base/CString.h"
#include "platform/system/WinDef.h"

#include <functional>
#include <utility>
#include <vector>

struct FileDialogRequest {
    bool open = true;
    // (description, patterns) pairs of the filter, patterns separated by ';'.
    std::vector<std::pair<CString, CString>> filters;
    CString defaultExt;
    CString initialFileName;
    DWORD flags = 0;
};
using FileDialogHook = std::function<int(const FileDialogRequest& request, CString& path)>;
// Returns the hook it replaces; an empty hook shows the real dialog again.
FileDialogHook AfxSetFileDialogHook(FileDialogHook hook);

struct ColorDialogRequest {
    COLORREF initial = 0;
    DWORD flags = 0;
};
using ColorDialogHook = std::function<int(const ColorDialogRequest& request, COLORREF& color)>;
ColorDialogHook AfxSetColorDialogHook(ColorDialogHook hook);

// Puts a window-system message box behind AfxMessageBox, unless a handler (a test's) is set.
void AfxInstallWindowMessageBox();
