#pragma once
// Private to platform/ui: builds a dialog window and its controls from a template.

#include "platform/system/WinDef.h"
#include "platform/ui/DialogTemplate.h"

class CWnd;

// Creates the dialog window bound to dialog, then its controls in template order (which is also
// the tab order). A child dialog (a property page) is created inside parent; otherwise parent is
// the owner. Null when the window cannot be made.
HWND CreateDialogWindow(const DialogTemplate& tmpl, CWnd* dialog, HWND parent, bool child);
