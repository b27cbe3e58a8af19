#pragma once
// Private to platform/ui: the width of the widest of many texts in one font, as the lists size
// their columns to their contents. Only .cpp files of platform/ui include this.

#include <QFont>
#include <QList>
#include <QString>

namespace uidetail {

// The largest QFontMetrics::horizontalAdvance of the texts (0 for none). Each distinct text is
// measured once; a long list is measured on the global thread pool, each thread with its own
// copy of the font.
int WidestAdvance(const QFont& font, const QList<QString>& texts);

}  // namespace uidetail
