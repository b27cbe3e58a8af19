#pragma once
// CResizableDialog: a dialog whose controls follow its size. A derived dialog names in its layout
// table which controls stretch and which move; InitLayout records their places, and every resize
// puts them where the change of the client size says. It can add a size grip and hold the
// dialog at its initial size as the smallest.

#include "controls/LayoutTable.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CSize.h"

#include <vector>

class CResizableDialog : public CDialog {
public:
    CResizableDialog(UINT templateId, CWnd* parent);
    ~CResizableDialog() override;

    // Called by the derived dialog's OnInitDialog after the base initialisation.
    void InitLayout(BOOL createGrip, BOOL minimumIsInitial, DWORD addStyles);
    virtual const LAYOUT_ENTRY* GetLayoutTable() const;
    void ArrangeControls(int cx, int cy);
    void PlaceControl(int cx, int cy, const LAYOUT_ITEM& item);

    const std::vector<LAYOUT_ITEM>& GetLayoutItems() const { return m_arrItems; }
    CSize GetMinTrackSize() const { return m_sizeMinTrack; }
    BOOL IsGripCreated() const { return m_bGripCreated; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;

    void OnSize(UINT type, int cx, int cy);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    BOOL OnEraseBkgnd(CDC* dc);

    DECLARE_MESSAGE_MAP()

    std::vector<LAYOUT_ITEM> m_arrItems;
    CSize m_sizeInitial{0, 0};
    CSize m_sizeMinTrack{-1, -1};
    BOOL m_bGripCreated = FALSE;
    CWnd m_wndGrip;
    bool m_bMinimumIsInitial = false;
};
