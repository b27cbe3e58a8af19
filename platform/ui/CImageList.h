#pragma once
// CImageList: a list of equally sized images, addressed by index, for tree and list controls.

#include "platform/base/CObject.h"
#include "platform/ui/Icon.h"

#include <memory>

struct HIMAGELIST__;
using HIMAGELIST = HIMAGELIST__*;

class CImageList : public CObject {
public:
    CImageList();
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;
    ~CImageList() override;

    // cx × cy images; flags ILC_COLOR32, ILC_MASK; the growth values are accepted for
    // compatibility. FALSE when the list exists already or a size is not positive.
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    BOOL DeleteImageList();
    HIMAGELIST GetSafeHandle() const;
    operator HIMAGELIST() const { return GetSafeHandle(); }

    // Appends a copy of the icon's image, scaled to the list's size; the index or -1.
    int Add(HICON icon);
    BOOL Remove(int index);
    int GetImageCount() const;
    BOOL GetIconSize(int& cx, int& cy) const;

private:
    std::unique_ptr<HIMAGELIST__> m_list;
};
