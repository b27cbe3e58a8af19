#pragma once
// Private to platform/ui: what an icon handle holds.

#include "platform/ui/Icon.h"

#include <QImage>

struct HICON__ {
    QImage image;
};
