#pragma once
// The dialog data-exchange routines: each moves one value between a control and a member in the
// direction of the exchange.

#include "platform/base/CString.h"
#include "platform/ui/CDataExchange.h"

class CWnd;

// Binds the control object to the dialog's control with the id (once).
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
// The window text.
void DDX_Text(CDataExchange* dx, int id, CString& value);
// A signed integer as decimal text; text that is not one is refused with the framework's message
// and the focus goes to the edit.
void DDX_Text(CDataExchange* dx, int id, int& value);
// The index of a combo box's selected entry; -1 for none.
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
// A check box's state (BST_UNCHECKED, BST_CHECKED).
void DDX_Check(CDataExchange* dx, int id, int& value);

// The message shown for an integer field that holds no integer.
inline constexpr LPCWSTR kParseIntMessage = u"Please enter an integer.";
