#pragma once
// Private to platform/ui: what an image-list handle holds.

#include "platform/ui/CImageList.h"

#include <QImage>
#include <QSize>

#include <vector>

struct HIMAGELIST__ {
    QSize size;
    UINT flags = 0;
    std::vector<QImage> images;
};
