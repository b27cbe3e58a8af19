/*
 * Puts tree-control calls on top of a QTreeWidget. An HTREEITEM is the QTreeWidgetItem pointer
 * itself, so a handle needs no lookup and dies with its item. Item data and the two image indexes
 * are stored in roles of column 0, and ApplyImages turns the indexes into an icon when an item is
 * inserted, when its indexes are set and when a list is attached. The sibling, child, parent and
 * selection getters all go through GetNextItem.
 */
#include "platform/ui/CTreeCtrl.h"

#include "platform/ui/CImageList.h"
#include "platform/ui/ControlClasses.h"
#include "platform/ui/ImageListInternals.h"
#include "platform/ui/WindowInternals.h"

#include <QTreeWidget>

namespace {

// Qt::UserRole is the first role free for applications. The three values must stay distinct, or
// one stored value would overwrite another.
constexpr int kDataRole = Qt::UserRole;
constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kSelectedImageRole = Qt::UserRole + 2;

// The TVI_ values are markers, not addresses, so they must never be dereferenced. They come back
// as null, which callers read as "no item" or, for a parent, as the top level.
QTreeWidgetItem* Item(HTREEITEM item)
{
    if (item == TVI_ROOT || item == TVI_FIRST || item == TVI_LAST || item == TVI_SORT) return nullptr;
    return reinterpret_cast<QTreeWidgetItem*>(item);
}

HTREEITEM Handle(QTreeWidgetItem* item) { return reinterpret_cast<HTREEITEM>(item); }

}  // namespace

// Null when the window has no widget or its widget is not a QTreeWidget; callers test for it
// before touching the tree.
static QTreeWidget* Tree(const CWnd* wnd) { return qobject_cast<QTreeWidget*>(uidetail::WidgetOf(wnd->m_hWnd)); }

// Builds the icon from the stored indexes. The pixmaps are copies of the list's images, so a later
// change in the list shows only after this runs again.
static void ApplyImages(QTreeWidgetItem* item, const CImageList* list)
{
    const HIMAGELIST images = list ? list->GetSafeHandle() : nullptr;
    if (!images) {
        item->setIcon(0, QIcon());
        return;
    }
    const int normal = item->data(0, kImageRole).toInt();
    const int selected = item->data(0, kSelectedImageRole).toInt();
    const int count = static_cast<int>(images->images.size());
    QIcon icon;
    // An index outside the list adds no pixmap: with 4 images, 0 to 3 are drawn while -1 and 4 are
    // skipped.
    if (normal >= 0 && normal < count) icon.addPixmap(QPixmap::fromImage(images->images[normal]), QIcon::Normal);
    if (selected >= 0 && selected < count) icon.addPixmap(QPixmap::fromImage(images->images[selected]), QIcon::Selected);
    item->setIcon(0, icon);
}

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, kTreeViewClass, u"", style | WS_CHILD, rect, parent, id);
}

// Works out a position among the parent's children, then inserts the finished item there. The
// position stays at the end for TVI_LAST and for an insertAfter item that is not a child of this
// parent.
HTREEITEM CTreeCtrl::InsertItem(LPCWSTR text, int image, int selectedImage, HTREEITEM parent, HTREEITEM insertAfter)
{
    QTreeWidget* tree = Tree(this);
    if (!tree) return nullptr;
    auto* item = new QTreeWidgetItem(QStringList{uidetail::ToQt(text)});
    item->setData(0, kImageRole, image);
    item->setData(0, kSelectedImageRole, selectedImage);
    item->setData(0, kDataRole, QVariant::fromValue<qulonglong>(0));
    QTreeWidgetItem* parentItem = Item(parent);
    const int count = parentItem ? parentItem->childCount() : tree->topLevelItemCount();
    // Gives the search loops one way to read a sibling, whether it sits under an item or at the
    // top level.
    auto childAt = [&](int i) { return parentItem ? parentItem->child(i) : tree->topLevelItem(i); };
    int index = count;
    if (insertAfter == TVI_FIRST) {
        index = 0;
    } else if (insertAfter == TVI_SORT) {
        const CString key(text ? text : u"");
        for (int i = 0; i < count; ++i) {
            // Stops at the first sibling that sorts after the new text, ignoring case. Adding "b"
            // to "a", "B", "c" gives index 2, so equal texts keep their order of insertion. The
            // result is sorted only if the siblings already were.
            if (key.CompareNoCase(uidetail::FromQt(childAt(i)->text(0))) < 0) {
                index = i;
                break;
            }
        }
    } else if (QTreeWidgetItem* after = Item(insertAfter)) {
        for (int i = 0; i < count; ++i) {
            if (childAt(i) == after) {
                index = i + 1;
                break;
            }
        }
    }
    if (parentItem) parentItem->insertChild(index, item);
    else tree->insertTopLevelItem(index, item);
    ApplyImages(item, m_pImageList);
    return Handle(item);
}

HTREEITEM CTreeCtrl::InsertItem(LPCWSTR text, HTREEITEM parent, HTREEITEM insertAfter)
{
    // Both images default to index 0, the first image of an attached list.
    return InsertItem(text, 0, 0, parent, insertAfter);
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM item)
{
    if (item == TVI_ROOT) return DeleteAllItems();
    QTreeWidgetItem* it = Item(item);
    if (!it || !Tree(this)) return FALSE;
    // The item's destructor takes it out of the tree and deletes its descendants, so their handles
    // become invalid too.
    delete it;
    return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems()
{
    QTreeWidget* tree = Tree(this);
    if (!tree) return FALSE;
    tree->clear();
    return TRUE;
}

UINT CTreeCtrl::GetCount() const
{
    QTreeWidget* tree = Tree(this);
    if (!tree) return 0;
    UINT n = 0;
    // Visits items at every depth, collapsed ones included; the cost grows with the size of the
    // tree.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) ++n;
    return n;
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const
{
    QTreeWidgetItem* it = Item(item);
    return it ? uidetail::FromQt(it->text(0)) : CString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, LPCWSTR text)
{
    QTreeWidgetItem* it = Item(item);
    if (!it) return FALSE;
    it->setText(0, uidetail::ToQt(text));
    return TRUE;
}

// Returns 0 for a null item, which cannot be told from a stored 0; new items start with 0.
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const
{
    QTreeWidgetItem* it = Item(item);
    return it ? static_cast<DWORD_PTR>(it->data(0, kDataRole).value<qulonglong>()) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR data)
{
    QTreeWidgetItem* it = Item(item);
    if (!it) return FALSE;
    it->setData(0, kDataRole, QVariant::fromValue<qulonglong>(data));
    return TRUE;
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const
{
    QTreeWidgetItem* it = Item(item);
    if (!it) return FALSE;
    image = it->data(0, kImageRole).toInt();
    selectedImage = it->data(0, kSelectedImageRole).toInt();
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage)
{
    QTreeWidgetItem* it = Item(item);
    if (!it) return FALSE;
    it->setData(0, kImageRole, image);
    it->setData(0, kSelectedImageRole, selectedImage);
    // The icon does not follow the roles by itself and has to be rebuilt from the new indexes.
    ApplyImages(it, m_pImageList);
    return TRUE;
}

UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const
{
    QTreeWidgetItem* it = Item(item);
    if (!it) return 0;
    UINT state = 0;
    if (it->isExpanded()) state |= TVIS_EXPANDED;
    if (it->isSelected()) state |= TVIS_SELECTED;
    // Only flags named in the mask are reported: an expanded, selected item asked with
    // TVIS_SELECTED gives TVIS_SELECTED alone.
    return state & mask;
}

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const
{
    QTreeWidgetItem* it = Item(item);
    return it && it->childCount() > 0;
}

// Ends of the walk, an empty tree and unknown codes all give null, so callers can loop until null.
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM item, UINT code) const
{
    QTreeWidget* tree = Tree(this);
    if (!tree) return nullptr;
    QTreeWidgetItem* it = Item(item);
    switch (code) {
    case TVGN_ROOT: return Handle(tree->topLevelItem(0));
    case TVGN_CARET: {
        const auto selected = tree->selectedItems();
        // With several items selected, the first one in Qt's list is returned.
        return selected.isEmpty() ? nullptr : Handle(selected.front());
    }
    case TVGN_CHILD:
        // TVI_ROOT and null both mean the invisible root, whose first child is the first top-level
        // item.
        if (!it) return item == TVI_ROOT || item == nullptr ? Handle(tree->topLevelItem(0)) : nullptr;
        return Handle(it->child(0));
    case TVGN_PARENT: return it ? Handle(it->parent()) : nullptr;
    case TVGN_NEXT:
    case TVGN_PREVIOUS: {
        if (!it) return nullptr;
        QTreeWidgetItem* parent = it->parent();
        // Top-level items have no parent item, so the tree itself supplies their index and count.
        const int index = parent ? parent->indexOfChild(it) : tree->indexOfTopLevelItem(it);
        const int target = index + (code == TVGN_NEXT ? 1 : -1);
        const int count = parent ? parent->childCount() : tree->topLevelItemCount();
        // Of 3 siblings, the one at index 2 has target 3 for TVGN_NEXT, and the one at 0 has
        // target -1 for TVGN_PREVIOUS; both give null.
        if (target < 0 || target >= count) return nullptr;
        return Handle(parent ? parent->child(target) : tree->topLevelItem(target));
    }
    default: return nullptr;
    }
}

HTREEITEM CTreeCtrl::GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const { return GetNextItem(item, TVGN_CHILD); }
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_NEXT); }
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PREVIOUS); }
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const { return GetNextItem(item, TVGN_PARENT); }
HTREEITEM CTreeCtrl::GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }

BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code)
{
    QTreeWidget* tree = Tree(this);
    QTreeWidgetItem* it = Item(item);
    if (!tree || !it) return FALSE;
    // The low two bits choose the action; higher flag bits do not affect it.
    switch (code & 0x3) {
    case TVE_EXPAND: it->setExpanded(true); break;
    case TVE_COLLAPSE: it->setExpanded(false); break;
    case TVE_TOGGLE: it->setExpanded(!it->isExpanded()); break;
    default: return FALSE;
    }
    return TRUE;
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM item)
{
    QTreeWidget* tree = Tree(this);
    QTreeWidgetItem* it = Item(item);
    if (!tree || !it) return FALSE;
    // Opens the ancestors only; the item's own expansion stays as it was.
    for (QTreeWidgetItem* p = it->parent(); p; p = p->parent()) p->setExpanded(true);
    tree->scrollToItem(it);
    return TRUE;
}

BOOL CTreeCtrl::SelectItem(HTREEITEM item)
{
    QTreeWidget* tree = Tree(this);
    if (!tree) return FALSE;
    QTreeWidgetItem* it = Item(item);
    if (!it) {
        // The current item is cleared along with the selection, so no item keeps the keyboard
        // position.
        tree->clearSelection();
        tree->setCurrentItem(nullptr);
        return TRUE;
    }
    // The ancestors are opened before the selection moves, so the item is in view when it becomes
    // current.
    EnsureVisible(item);
    tree->clearSelection();
    tree->setCurrentItem(it);
    it->setSelected(true);
    return TRUE;
}

CImageList* CTreeCtrl::SetImageList(CImageList* list, int kind)
{
    // Other kinds of list are neither stored nor reported as previous.
    if (kind != TVSIL_NORMAL) return nullptr;
    CImageList* const old = m_pImageList;
    m_pImageList = list;
    if (QTreeWidget* tree = Tree(this)) {
        int cx = 16;
        int cy = 16;
        if (list) list->GetIconSize(cx, cy);
        tree->setIconSize(QSize(cx, cy));
        // Each item carries its own icon, so all are rebuilt. A null list clears them and puts the
        // icon size back to 16 by 16.
        for (QTreeWidgetItemIterator it(tree); *it; ++it) ApplyImages(*it, list);
    }
    return old;
}

CImageList* CTreeCtrl::GetImageList(int kind) const { return kind == TVSIL_NORMAL ? m_pImageList : nullptr; }
