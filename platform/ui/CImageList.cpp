/*
 * Keeps images of one common size in a record that exists from Create until DeleteImageList or
 * destruction. Without that record, changes fail and the image count is 0.
 */
#include "platform/ui/CImageList.h"

#include "platform/ui/ImageListInternals.h"
#include "platform/ui/IconInternals.h"

CImageList::CImageList() = default;
CImageList::~CImageList() = default;

BOOL CImageList::Create(int cx, int cy, UINT flags, int, int)
{
    // A list that already exists is refused, so handles given out by GetSafeHandle stay valid
    // until DeleteImageList.
    if (m_list || cx <= 0 || cy <= 0) return FALSE;
    m_list = std::make_unique<HIMAGELIST__>();
    m_list->size = QSize(cx, cy);
    m_list->flags = flags;
    return TRUE;
}

BOOL CImageList::DeleteImageList()
{
    if (!m_list) return FALSE;
    m_list.reset();
    return TRUE;
}

HIMAGELIST CImageList::GetSafeHandle() const { return m_list.get(); }

int CImageList::Add(HICON icon)
{
    if (!m_list || !icon || icon->image.isNull()) return -1;
    QImage image = icon->image;
    // The aspect ratio is not kept: a 32 × 16 icon added to a 16 × 16 list is squeezed to half its
    // width.
    if (image.size() != m_list->size) image = image.scaled(m_list->size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    m_list->images.push_back(image);
    return static_cast<int>(m_list->images.size()) - 1;
}

BOOL CImageList::Remove(int index)
{
    if (!m_list) return FALSE;
    if (index == -1) {
        m_list->images.clear();
        return TRUE;
    }
    if (index < 0 || index >= static_cast<int>(m_list->images.size())) return FALSE;
    // Later images move down by one: after removing index 1, the former index 2 is 1.
    m_list->images.erase(m_list->images.begin() + index);
    return TRUE;
}

int CImageList::GetImageCount() const { return m_list ? static_cast<int>(m_list->images.size()) : 0; }

BOOL CImageList::GetIconSize(int& cx, int& cy) const
{
    if (!m_list) return FALSE;
    cx = m_list->size.width();
    cy = m_list->size.height();
    return TRUE;
}
