/*
 * Turns an icon resource into a heap-allocated handle that holds one decoded image. Loading finds
 * the resource bytes, lets Qt decode the images in them one by one, keeps the best match and
 * scales it if needed. The caller owns the handle until DestroyIcon deletes it.
 */
#include "platform/ui/Icon.h"

#include "platform/system/Resources.h"
#include "platform/ui/IconInternals.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

HICON LoadImageIcon(HINSTANCE module, LPCWSTR name, int cx, int cy, UINT)
{
    const auto id = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name));
    // A real string pointer lies above 0xFFFF and is refused here, so name is not dereferenced.
    if (id == 0 || id > 0xFFFF) return nullptr;
    const ResourceEntry* entry = AfxFindResource(module, id, RT_GROUP_ICON);
    if (!entry) entry = AfxFindResource(module, id, RT_ICON);
    if (!entry || !entry->data || entry->size == 0) return nullptr;
    // fromRawData does not copy, so the resource bytes must stay in place until decoding ends.
    QByteArray bytes = QByteArray::fromRawData(static_cast<const char*>(entry->data), static_cast<qsizetype>(entry->size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The image of exactly the size asked for, else the smallest larger one, else the largest.
    QImage best;
    do {
        const QImage image = reader.read();
        if (image.isNull()) break;
        const bool fits = cx <= 0 || (image.width() >= cx && image.height() >= cy);
        const bool bestFits = !best.isNull() && (cx <= 0 || (best.width() >= cx && best.height() >= cy));
        // With 32 × 32 asked for and square images of 16, 48 and 32 pixels in that order, 16 is
        // taken first, 48 replaces it because it fits, and 32 replaces 48 as the smaller fit.
        if (best.isNull() || (fits && !bestFits) || (fits && bestFits && image.width() < best.width()) ||
            (!fits && !bestFits && image.width() > best.width()) || (cx <= 0 && image.width() > best.width())) {
            best = image;
        }
    } while (reader.jumpToNextImage());
    if (best.isNull()) return nullptr;
    // Scaling ignores the aspect ratio, so the result has exactly the requested size.
    if (cx > 0 && cy > 0 && best.size() != QSize(cx, cy)) {
        best = best.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return new HICON__{best.convertToFormat(QImage::Format_ARGB32)};
}

BOOL DestroyIcon(HICON icon)
{
    if (!icon) return FALSE;
    delete icon;
    return TRUE;
}

BOOL GetIconSize(HICON icon, SIZE* size)
{
    if (!icon || !size) return FALSE;
    *size = {icon->image.width(), icon->image.height()};
    return TRUE;
}
