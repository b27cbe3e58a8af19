/*
 * Asks fontconfig for the installed fonts, picks the ones to report, and hands each to the
 * callback as a LOGFONTW with matching text metrics. Without a face name the list is reduced to
 * one pattern per family, the one nearest to an upright regular style; with a face name every
 * listed style is kept. The chosen patterns are sorted by family name and described one at a time,
 * just before their callback. They are borrowed from the font set, which therefore has to stay
 * alive until the loop ends.
 */
#include "platform/ui/FontEnumeration.h"

#include "platform/base/CString.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

std::string StringOf(FcPattern* pattern, const char* object)
{
    // fontconfig returns a pointer into the pattern, so the text is copied into a string of its
    // own.
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || !value)
        return {};
    return reinterpret_cast<const char*>(value);
}

int IntOf(FcPattern* pattern, const char* object, int fallback)
{
    // The result of the lookup is ignored on purpose: a property the pattern does not have leaves
    // the fallback in place.
    int value = fallback;
    FcPatternGetInteger(pattern, object, 0, &value);
    return value;
}

bool BoolOf(FcPattern* pattern, const char* object)
{
    FcBool value = FcFalse;
    FcPatternGetBool(pattern, object, 0, &value);
    return value == FcTrue;
}

// fontconfig knows the file format. A TrueType file that holds only bitmap strikes is a raster
// font in such a file, as the classic system fonts are.
DWORD FontTypeOf(FcPattern* pattern)
{
    // The outline test comes first, so a TrueType file with bitmaps only is never reported as a
    // TrueType font.
    if (!BoolOf(pattern, FC_OUTLINE))
        return RASTER_FONTTYPE;
    if (StringOf(pattern, FC_FONTFORMAT) == "TrueType")
        return TRUETYPE_FONTTYPE;
    return 0;  // other outline formats (Type 1, CFF) count as vector fonts
}

// How far a style is from the upright regular one that stands for its typeface.
int DistanceFromRegular(FcPattern* pattern)
{
    const int weight = IntOf(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
    const int slant = IntOf(pattern, FC_SLANT, FC_SLANT_ROMAN);
    const int width = IntOf(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
    // An upright style wins over a slanted one unless weight and width put it 1000 or more away.
    // On fontconfig's scale bold is 200 and regular 80, so upright bold scores 120 and regular
    // italic 1000; a condensed width of 75 against 100 adds 250.
    return std::abs(weight - FC_WEIGHT_REGULAR) + (slant != FC_SLANT_ROMAN ? 1000 : 0) +
           std::abs(width - FC_WIDTH_NORMAL) * 10;
}

struct Described {
    LOGFONTW font;
    TEXTMETRICW metrics;
    DWORD type = 0;
};

Described Describe(FcPattern* pattern, const std::u16string& family)
{
    Described d;
    d.type = FontTypeOf(pattern);
    const bool symbol = BoolOf(pattern, FC_SYMBOL);
    // The comparison also takes in character-cell fonts, whose spacing value lies above FC_MONO.
    const bool fixed = IntOf(pattern, FC_SPACING, FC_PROPORTIONAL) >= FC_MONO;
    const bool italic = IntOf(pattern, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN;
    // fontconfig has its own weight scale, so regular 80 becomes 400 and bold 200 becomes 700. The
    // clamp also catches the -1 returned for a weight that cannot be converted.
    const LONG weight = std::clamp(FcWeightToOpenType(IntOf(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR)), 1, 1000);
    double pixelSize = 0;
    FcPatternGetDouble(pattern, FC_PIXEL_SIZE, 0, &pixelSize);
    // A raster font has a real size, rounded to whole pixels (12.5 gives 13); scalable fonts are
    // all described at a nominal 16.
    const LONG height = d.type == RASTER_FONTTYPE && pixelSize > 0 ? static_cast<LONG>(pixelSize + 0.5) : 16;

    LOGFONTW& f = d.font;
    f.lfHeight = height;
    f.lfWeight = weight;
    f.lfItalic = italic ? 1 : 0;
    f.lfCharSet = symbol ? SYMBOL_CHARSET : ANSI_CHARSET;
    f.lfPitchAndFamily = fixed ? FIXED_PITCH : VARIABLE_PITCH;
    SetFaceName(f, family);

    TEXTMETRICW& m = d.metrics;
    m.tmHeight = height;
    // The metrics are estimated from the height, not measured. A height of 16 gives ascent 12 and
    // descent 4, which add up to the height again, and an average width of 9 for fixed pitch or 8
    // otherwise.
    m.tmAscent = height * 4 / 5;
    m.tmDescent = height - m.tmAscent;
    m.tmAveCharWidth = fixed ? height * 3 / 5 : height / 2;
    m.tmMaxCharWidth = height;
    m.tmWeight = weight;
    m.tmItalic = f.lfItalic;
    m.tmCharSet = f.lfCharSet;
    m.tmPitchAndFamily = static_cast<BYTE>((fixed ? 0 : TMPF_FIXED_PITCH) |
                                           (d.type == TRUETYPE_FONTTYPE ? TMPF_TRUETYPE | TMPF_VECTOR : 0) |
                                           (d.type == 0 ? TMPF_VECTOR : 0));
    return d;
}

}  // namespace

int EnumFontsW(HDC, LPCWSTR face, FONTENUMPROCW proc, LPARAM data)
{
    if (!proc || !FcInit())
        return 0;
    std::unique_ptr<FcPattern, PatternDeleter> query(FcPatternCreate());
    const bool oneFace = face && *face;
    const std::string faceUtf8 = oneFace ? CString(face).ToUtf8() : std::string();
    if (oneFace)
        FcPatternAddString(query.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(faceUtf8.c_str()));
    std::unique_ptr<FcObjectSet, ObjectSetDeleter> objects(
        FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT, FC_WIDTH, FC_SPACING, FC_FONTFORMAT, FC_SYMBOL,
                         FC_OUTLINE, FC_PIXEL_SIZE, static_cast<char*>(nullptr)));
    std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontList(nullptr, query.get(), objects.get()));
    // Without a list there is nothing to call back for, which gives the same result as an empty
    // enumeration.
    if (!fonts)
        return 1;

    // The typeface name is the first family name fontconfig reports.
    std::vector<std::pair<std::u16string, FcPattern*>> chosen;
    // Maps a family name to its position in chosen; a position stays right when the vector grows,
    // where a pointer to an element would not.
    std::map<std::u16string, std::size_t> index;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern* pattern = fonts->fonts[i];
        const std::string family = StringOf(pattern, FC_FAMILY);
        if (family.empty())
            continue;
        std::u16string name = CString::FromUtf8(family).str();
        if (oneFace) {
            chosen.emplace_back(std::move(name), pattern);
            continue;
        }
        // The name is copied into the map here, so it can still be moved into chosen below. A
        // family seen again only replaces the pattern in its slot, and on equal distance the first
        // one stays.
        const auto [at, added] = index.emplace(name, chosen.size());
        if (added)
            chosen.emplace_back(std::move(name), pattern);
        else if (DistanceFromRegular(pattern) < DistanceFromRegular(chosen[at->second].second))
            chosen[at->second].second = pattern;
    }
    // fontconfig lists in no useful order; by name the enumeration is the same every time.
    std::stable_sort(chosen.begin(), chosen.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    int result = 1;
    for (const auto& [name, pattern] : chosen) {
        const Described d = Describe(pattern, name);
        // The pointers refer to a local that is gone after this round, so a callback that wants to
        // keep the data has to copy it.
        result = proc(&d.font, &d.metrics, d.type, data);
        if (result == 0)
            break;
    }
    return result;
}
