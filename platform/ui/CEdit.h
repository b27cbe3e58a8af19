#pragma once
// CEdit: a single-line edit (ES_PASSWORD masks what is typed, ES_READONLY refuses typing). The
// cue banner is a grey hint shown while the edit is empty and has no focus; it is not text.

#include "platform/ui/CWnd.h"

class CEdit : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    BOOL SetCueBanner(LPCWSTR cue);
    CString GetCueBanner() const;
    BOOL SetReadOnly(BOOL readOnly = TRUE);
    // end -1 selects to the end; start -1 removes the selection.
    void SetSel(int start, int end);
    void LimitText(int maxChars = 0);
};
