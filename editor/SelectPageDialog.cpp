/*
 * Fills a tree with the folders and pages of the site structure and hands back the node of the
 * page picked. Each item below the root carries its node pointer as item data, which the selection
 * and OK handlers read back. OnInitDialog loads the icons, builds the tree and then shows a
 * starting place: the page asked for, or else the item last expanded. The nodes belong to the site
 * structure, which must therefore outlive the dialog's use of them.
 */
#include "editor/SelectPageDialog.h"

#include "core/SiteStructure.h"
#include "platform/system/CWinApp.h"
#include "platform/system/Resources.h"
#include "platform/ui/CDataExchange.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/SystemMetrics.h"
#include "resources/DialogTemplates.h"
#include "resources/ModuleResources.h"

namespace {

constexpr int IDC_PAGE_TREE = 1006;

// The tree grows with the window while both buttons keep their distance from the lower right
// corner. The table is handed out as a bare pointer, so the -1 entry marks its end.
constexpr LAYOUT_ENTRY kLayout[] = {
    {IDC_PAGE_TREE, LAYOUT_SIZE_X | LAYOUT_SIZE_Y},
    {IDOK, LAYOUT_MOVE_X | LAYOUT_MOVE_Y},
    {IDCANCEL, LAYOUT_MOVE_X | LAYOUT_MOVE_Y},
    {-1, 0},
};

// Indexes in the image list, in the order the icons are loaded.
constexpr int kRootImage = 0;
constexpr int kPageImage = 1;
constexpr int kFolderImage = 2;

constexpr LPCWSTR kProfileSection = u"Settings";
constexpr LPCWSTR kLastExpandedEntry = u"LastExpanded";
// The caller may pass this hint as the page name; it then counts as no page given. The comparison
// is exact, letter case included.
constexpr LPCWSTR kChoosePageHint = u"Click 'Select' to choose a page";

// Exactly 96 dots per inch has the small icons, high resolutions the large ones, and anything
// else (also below 96) the middle size.
int IconSizeForDpi(int dpi)
{
    // For example, 96 gives 16, 120 and 144 give 24, 192 gives 32, and 72 gives 24 as well.
    if (dpi == 96)
        return 16;
    return dpi < 192 ? 24 : 32;
}

bool IsFolder(const CSiteNode* node) { return node->m_strTag.CompareNoCase(u"folder") == 0; }

// Gives null for no item and also for the root entry, whose item data is never set.
CSiteNode* NodeOf(const CTreeCtrl& tree, HTREEITEM item)
{
    return item ? reinterpret_cast<CSiteNode*>(tree.GetItemData(item)) : nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(CSelectPageDialog, CResizableDialog)
    ON_NOTIFY(NM_DBLCLK, IDC_PAGE_TREE, OnDblclkTree)
    ON_NOTIFY(TVN_ITEMEXPANDED, IDC_PAGE_TREE, OnItemexpandedTree)
    ON_NOTIFY(TVN_SELCHANGED, IDC_PAGE_TREE, OnSelchangedTree)
END_MESSAGE_MAP()

CSelectPageDialog::CSelectPageDialog(CWnd* parent) : CResizableDialog(IDD_SELECT_PAGE, parent) {}

CSelectPageDialog::~CSelectPageDialog() = default;

const LAYOUT_ENTRY* CSelectPageDialog::GetLayoutTable() const { return kLayout; }

void CSelectPageDialog::DoDataExchange(CDataExchange* pDX)
{
    CResizableDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PAGE_TREE, m_treePages);
}

BOOL CSelectPageDialog::OnInitDialog()
{
    CResizableDialog::OnInitDialog();
    InitLayout(TRUE, TRUE, WS_CLIPCHILDREN | WS_THICKFRAME);
    LoadIcons();

    m_hRoot = m_treePages.InsertItem(u"Web Site", kRootImage, kRootImage, TVI_ROOT);
    // Without a site structure the tree shows the root alone. InsertChildren uses the pointer
    // unchecked and depends on this test.
    if (m_pSiteStructure)
        InsertChildren(&m_pSiteStructure->m_root, m_hRoot);

    m_bShowingPlace = true;
    ShowStartingPlace();
    m_bShowingPlace = false;
    return TRUE;
}

// A given page name settles the matter even when no item matches it; the remembered place is
// consulted only without one.
void CSelectPageDialog::ShowStartingPlace()
{
    m_treePages.Expand(m_hRoot, TVE_EXPAND);

    if (!m_strPageName.IsEmpty() && m_strPageName.Compare(kChoosePageHint) != 0) {
        if (HTREEITEM item = FindItemByText(m_strPageName))
            m_treePages.SelectItem(item);
        return;
    }

    const CWinApp* app = AfxGetApp();
    const CString lastExpanded = app ? app->GetProfileString(kProfileSection, kLastExpandedEntry, u"") : CString();
    if (HTREEITEM item = FindItemByText(lastExpanded)) {
        // EnsureVisible opens the ancestors of the item, Expand the item itself.
        m_treePages.EnsureVisible(item);
        m_treePages.Expand(item, TVE_EXPAND);
    }
}

void CSelectPageDialog::LoadIcons()
{
    const int size = IconSizeForDpi(AfxGetScreenDpi());
    if (!m_imageList.GetSafeHandle() && !m_imageList.Create(size, size, ILC_COLOR32 | ILC_MASK, 1, 1))
        return;
    for (UINT id : {IDI_SITE_ROOT, IDI_PAGE, IDI_FOLDER}) {
        HICON icon = LoadImageIcon(AfxFindResourceHandle(id, RT_GROUP_ICON), MAKEINTRESOURCE(id), size, size);
        if (!icon)
            continue;
        // The image list keeps its own copy of the picture, so the icon can be destroyed at once.
        m_imageList.Add(icon);
        DestroyIcon(icon);
    }
    // The tree refers to the image list without owning it, which is why the list is a member and
    // not a local.
    m_treePages.SetImageList(&m_imageList, TVSIL_NORMAL);
}

// Adds the folders and pages below node, in order, and recurses into each. GetNextChild is given
// the parent, so the position of the walk is kept outside this loop, which relies on it surviving
// the walks the recursion starts in between.
void CSelectPageDialog::InsertChildren(CSiteNode* node, HTREEITEM parent)
{
    for (CSiteNode* child = m_pSiteStructure->GetFirstChild(node); child;
         child = m_pSiteStructure->GetNextChild(node)) {
        // Changes the tag in the site structure itself, not in a copy; the comparisons below need
        // lower case.
        child->m_strTag.MakeLower();
        const bool folder = child->m_strTag == u"folder";
        // Any other node is left out together with everything below it.
        if (!folder && child->m_strTag != u"page")
            continue;
        const int image = folder ? kFolderImage : kPageImage;
        HTREEITEM item = m_treePages.InsertItem(child->GetAttribute(u"name"), image, image, parent, TVI_LAST);
        m_treePages.SetItemData(item, reinterpret_cast<DWORD_PTR>(child));
        InsertChildren(child, item);
    }
}

// Walks without recursion: down to the first child, else on to the next sibling, else up until an
// ancestor has one. With folder A holding page P, followed by page B, the order is Web Site, A, P,
// B. The walk ends when climbing passes the root. Of several equal names the first wins.
HTREEITEM CSelectPageDialog::FindItemByText(const CString& text) const
{
    if (text.IsEmpty())
        return nullptr;
    HTREEITEM item = m_treePages.GetRootItem();
    while (item) {
        if (m_treePages.GetItemText(item).CompareNoCase(text) == 0)
            return item;
        if (HTREEITEM child = m_treePages.GetChildItem(item)) {
            item = child;
            continue;
        }
        // No children: the next sibling, or the next sibling of the nearest ancestor that has one.
        while (item && !m_treePages.GetNextSiblingItem(item))
            item = m_treePages.GetParentItem(item);
        if (item)
            item = m_treePages.GetNextSiblingItem(item);
    }
    return nullptr;
}

void CSelectPageDialog::OnSelchangedTree(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const auto* notify = reinterpret_cast<const NMTREEVIEW*>(header);
    if (!(notify->itemNew.state & TVIS_SELECTED))
        return;
    const CSiteNode* node = NodeOf(m_treePages, notify->itemNew.hItem);
    // The root has no node and leaves the OK button as it was; OnOK turns the root away by itself.
    if (!node)
        return;
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(!IsFolder(node));
}

void CSelectPageDialog::OnItemexpandedTree(NMHDR* header, LRESULT* result)
{
    *result = 0;
    const auto* notify = reinterpret_cast<const NMTREEVIEW*>(header);
    HTREEITEM item = notify->itemNew.hItem;
    // The selection flag says nothing about the expansion: a folder the author clicked and
    // then opened counts as opened.
    const UINT state = notify->itemNew.state & ~TVIS_SELECTED;
    // Skips the dialog's own expansions, collapses and the root, which is opened on every start
    // anyway.
    if (m_bShowingPlace || !item || state != TVIS_EXPANDED || item == m_hRoot)
        return;
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileString(kProfileSection, kLastExpandedEntry, m_treePages.GetItemText(item));
}

void CSelectPageDialog::OnDblclkTree(NMHDR*, LRESULT* result)
{
    *result = 0;
    // Double-clicking a folder does not close the dialog, because OnOK makes its own checks.
    OnOK();
}

void CSelectPageDialog::OnOK()
{
    HTREEITEM item = m_treePages.GetSelectedItem();
    if (!item || item == m_hRoot)
        return;
    // Set before the folder test, so it may name a folder while the dialog stays open; it is
    // meaningful only after IDOK.
    m_pSelectedNode = NodeOf(m_treePages, item);
    if (m_pSelectedNode && !IsFolder(m_pSelectedNode))
        CResizableDialog::OnOK();
}
