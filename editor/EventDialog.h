#pragma once
// CEventDialog: edits one event of the internal list. The caller fills the public members before
// DoModal and reads them back after IDOK; Cancel leaves them as they were. The link part chooses
// between an external address and a page of the project; either way only the address is kept.

#include "controls/ColorPicker.h"
#include "controls/DefaultColor.h"
#include "editor/UrlHistoryCombo.h"
#include "platform/base/CString.h"
#include "platform/ui/CDialog.h"

class CSiteNode;
class CSiteStructure;

class CEventDialog : public CDialog {
public:
    explicit CEventDialog(CWnd* parent = nullptr);
    ~CEventDialog() override;

    // The first node below start (null: the site's root) whose "name" equals name ignoring case,
    // depth first; null when there is none or no site structure.
    CSiteNode* FindPageNode(const CString& name, CSiteNode* start = nullptr);

    // The colour text to store after OK: m_strColor as it came while the author picked no colour
    // and the colour is still the one shown at the start; otherwise #RRGGBB of m_crColor, or an
    // empty text for the default box.
    CString GetColorText() const;

    COLORREF m_crColor = kDefaultColorMarker;
    // The colour as the event's text writes it ("red", "#F00", even "#zzzzzz"); m_crColor is the
    // colour the picker shows for it.
    CString m_strColor;
    CSiteStructure* m_pSiteStructure = nullptr;  // not owned
    CColorPicker m_colorPicker;
    CString m_strStartDate;
    CString m_strStartTime;
    CString m_strEndDate;  // no visible control; carried through unchanged
    CString m_strEndTime;
    CString m_strTitle;
    CUrlHistoryCombo m_comboUrl;
    CString m_strLinkUrl;
    int m_nLinkType = 1;  // 0 external address, 1 page of the project
    CString m_strLinkPage;  // shown only, never stored
    CString m_strDescription;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    void ShowLinkFromUrl();
    void OnSelchangeLinkType();
    void OnSelectPage();
    LRESULT OnColorAccepted(WPARAM color, LPARAM control);

    DECLARE_MESSAGE_MAP()

private:
    bool m_bColorPicked = false;
    COLORREF m_crColorShown = kDefaultColorMarker;  // m_crColor when the dialog opened

    // The external layout shows the address box; the page layout the page field and "Select...".
    void ShowLinkLayout(bool page);
};
