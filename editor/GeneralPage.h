#pragma once
// CGeneralPage: the first page of the property sheet. It edits where the events come from, the
// settings each source needs, the internal event list (one row per event, one column per field)
// and the calendar settings. Only the controls of the chosen source are shown. The sheet fills
// the public members before it opens and reads them back after OK.

#include "platform/base/CStringArray.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/CPropertyPage.h"

class CSiteStructure;

class CGeneralPage : public CPropertyPage {
public:
    CGeneralPage();
    ~CGeneralPage() override;

    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // Fills the table list from the database m_strFileName names, selects the entry that
    // m_strTable names (else the first) and takes its name into m_strTable.
    void ListAccessTables();

    int m_nDataSource = -1;
    CString m_strFileName;
    CString m_strUrl;
    CString m_strSeparator;
    CString m_strMySqlServer;
    CString m_strMySqlDatabase;
    CString m_strMySqlUsername;
    CString m_strMySqlPassword;
    CString m_strMySqlTable;
    CString m_strMySqlFilter;
    CString m_strMonthNames;
    CString m_strTable;
    int m_nDisplayMode = -1;
    CStringArray m_arrEvents;
    // The object's site structure, handed to the Event dialog for page links; not owned.
    CSiteStructure* m_pSiteStructure = nullptr;

    CListCtrl m_listEvents;
    CComboBox m_comboTable;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    void OnBrowse();
    void OnSelchangeDataSource();
    void OnSelchangeTable();
    void OnAddEvent();
    void OnEditEvent();
    void OnDeleteEvent();
    void OnMoveUp();
    void OnMoveDown();
    void OnDblclkEventList(NMHDR* header, LRESULT* result);

    DECLARE_MESSAGE_MAP()

private:
    void ShowSourceControls();
    void AutoSizeColumns();
    int selectedRow() const;
};
