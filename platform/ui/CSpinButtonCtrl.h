#pragma once
// CSpinButtonCtrl: an up-down control. With UDS_SETBUDDYINT it writes its position into its
// buddy edit (as a plain integer with UDS_NOTHOUSANDS) and reads the buddy's number before each
// step; UDS_AUTOBUDDY takes the control before it in tab order as the buddy, UDS_ALIGNRIGHT puts
// it against the buddy's right edge, UDS_ARROWKEYS lets the buddy's arrow keys step it.

#include "platform/ui/CWnd.h"

class CSpinButtonCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    void SetRange32(int lower, int upper);
    void GetRange32(int& lower, int& upper) const;
    int SetPos(int pos) { return SetPos32(pos); }
    int SetPos32(int pos);
    int GetPos() const { return GetPos32(); }
    int GetPos32() const;
    CWnd* SetBuddy(CWnd* buddy);
    CWnd* GetBuddy() const;
};
