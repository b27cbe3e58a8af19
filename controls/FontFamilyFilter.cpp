#include "controls/FontFamilyFilter.h"

#include "platform/ui/FontEnumeration.h"

bool IsListedFontFamily(const LOGFONTW& font, DWORD fontType)
{
    // Exactly TrueType: a device or raster bit beside it disqualifies the font.
    return fontType == TRUETYPE_FONTTYPE && font.lfCharSet != SYMBOL_CHARSET && font.lfFaceName[0] != u'@';
}
