#pragma once
// CSelectPageDialog: lets the author pick a page of the project from the site structure, shown
// as a tree below a root entry "Web Site". Only a page can be chosen; folders open and close.
// The last folder or page the author expanded is remembered in the host application's profile.

#include "controls/ResizableDialog.h"
#include "platform/base/CString.h"
#include "platform/ui/CImageList.h"
#include "platform/ui/CTreeCtrl.h"

class CSiteNode;
class CSiteStructure;

class CSelectPageDialog : public CResizableDialog {
public:
    explicit CSelectPageDialog(CWnd* parent = nullptr);
    ~CSelectPageDialog() override;

    const LAYOUT_ENTRY* GetLayoutTable() const override;

    // The first item, depth first from "Web Site", whose text equals text ignoring case.
    HTREEITEM FindItemByText(const CString& text) const;

    CSiteStructure* m_pSiteStructure = nullptr;  // input, not owned
    CString m_strPageName;                       // input: the page to show selected
    CTreeCtrl m_treePages;
    CImageList m_imageList;
    CSiteNode* m_pSelectedNode = nullptr;  // output after IDOK, not owned

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    void InsertChildren(CSiteNode* node, HTREEITEM parent);

    void OnDblclkTree(NMHDR* header, LRESULT* result);
    void OnItemexpandedTree(NMHDR* header, LRESULT* result);
    void OnSelchangedTree(NMHDR* header, LRESULT* result);

    DECLARE_MESSAGE_MAP()

private:
    void LoadIcons();
    // Opens the root, then selects the page asked for or opens the place last expanded.
    void ShowStartingPlace();

    HTREEITEM m_hRoot = nullptr;
    // True while the dialog itself opens items to show the author a place; the tree reports
    // those expansions too, and only the author's own are remembered.
    bool m_bShowingPlace = false;
};
