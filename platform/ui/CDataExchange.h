#pragma once
// CDataExchange: the state of one run of a dialog's DoDataExchange, in one direction.

#include "platform/base/Types.h"
#include "platform/system/WinDef.h"

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

    // TRUE: controls into members; FALSE: members into controls.
    BOOL m_bSaveAndValidate = FALSE;
    CWnd* m_pDlgWnd = nullptr;

    // The control with the id, remembered as the one a failure points at. A missing control is
    // a fault of the dialog: the exchange fails.
    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Ends the exchange after the user has been told: the focus goes to the last prepared
    // control (an edit gets its text selected) and CUserException is thrown.
    [[noreturn]] void Fail();

    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;
};
