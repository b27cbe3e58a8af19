#pragma once
// The help document: a PDF named like the module's own file and installed beside it, opened
// through the shell from the property sheet's Help button.

#include "platform/base/CString.h"

// The help document's path for the module file at modulePath: the file name's module suffix
// (".brx64", ".brx" or ".ubrx", letter case ignored) becomes ".pdf" and the folder is kept. Empty
// when the name has none of these suffixes, so that the module's own file is never offered as
// its help.
CString HelpDocumentPath(const CString& modulePath);

// Asks the shell to open the help document of the module that holds this code. When the shell
// cannot (no such file, no program for PDF files), a message box says so and names the path.
void OpenHelpDocument();
