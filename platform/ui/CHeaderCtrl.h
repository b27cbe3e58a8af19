#pragma once
// CHeaderCtrl: the column header of a report list.

#include "platform/ui/CWnd.h"

class CHeaderCtrl : public CWnd {
public:
    // The number of columns.
    int GetItemCount() const;
};
