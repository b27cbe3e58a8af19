// GDI objects: descriptions, stock objects, deletion while selected, palettes.

#include "Canvas.h"

#include "platform/ui/CBrush.h"
#include "platform/ui/CFont.h"
#include "platform/ui/CPalette.h"
#include "platform/ui/CPen.h"
#include "platform/ui/SystemMetrics.h"

#include <cstring>
#include <vector>

namespace {

TEST(GdiObject, FontDescriptionSurvivesCreateAndGetObject)
{
    LOGFONT log;
    log.lfHeight = -15;
    log.lfWeight = FW_BOLD;
    log.lfItalic = 1;
    // The literal's size counts its terminating zero, so the name arrives in lfFaceName already
    // ended.
    std::memcpy(log.lfFaceName, u"Liberation Serif", sizeof(u"Liberation Serif"));
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&log));
    LOGFONT back;
    ASSERT_EQ(font.GetLogFont(&back), static_cast<int>(sizeof back));
    // All bytes are compared, so the fields this test leaves alone must come back unchanged as
    // well.
    EXPECT_EQ(std::memcmp(&back, &log, sizeof log), 0);
    EXPECT_EQ(::GetObject(font, 4, &back), 0) << "a buffer too small for the description";
}

TEST(GdiObject, StockObjectsAreSharedAndSurviveDeletion)
{
    HGDIOBJ brush = GetStockObject(WHITE_BRUSH);
    ASSERT_NE(brush, nullptr);
    EXPECT_EQ(GetStockObject(WHITE_BRUSH), brush);
    // Deleting a stock object reports success but has no effect: the same handle still yields its
    // description below.
    EXPECT_TRUE(DeleteObject(brush));
    LOGBRUSH log;
    ASSERT_EQ(::GetObject(brush, sizeof log, &log), static_cast<int>(sizeof log));
    EXPECT_EQ(log.lbColor, RGB(255, 255, 255));
    // Index 9 is a gap in the stock numbering and -1 lies before it; both give null.
    EXPECT_EQ(GetStockObject(9), nullptr);
    EXPECT_EQ(GetStockObject(-1), nullptr);
}

TEST(GdiObject, DefaultGuiFontIsTheEightPointDialogFontAtTheScreenResolution)
{
    struct Case {
        int dpi;
        LONG height;
    };
    // Eight points are 8 * dpi / 72 pixels: 10.67 rounds to 11, 13.33 to 13, and 144 dpi gives
    // exactly 16. The minus sign marks a character height rather than a cell height.
    for (const Case c : {Case{96, -11}, Case{120, -13}, Case{144, -16}}) {
        AfxSetScreenDpi(c.dpi);
        LOGFONT log;
        // The stock font is asked for again on each pass, because its height has to follow the
        // resolution just set.
        ASSERT_TRUE(::GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof log, &log));
        EXPECT_EQ(log.lfHeight, c.height) << c.dpi << " dpi";
        EXPECT_EQ(log.lfWeight, FW_NORMAL);
        EXPECT_EQ(std::u16string_view(log.lfFaceName), u"MS Shell Dlg");
    }
    // The resolution is shared by the whole process; 0 lifts the forced value so that later tests
    // do not run at 144 dpi.
    AfxSetScreenDpi(0);
}

TEST(GdiObject, DeletingASelectedObjectWaitsUntilItIsDeselected)
{
    Canvas canvas(4, 4);
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ previous = canvas.dc.SelectObject(brush);
    // The refusal still leaves a mark: the brush stays usable in its context and is freed when it
    // is deselected, without another DeleteObject call.
    EXPECT_FALSE(DeleteObject(brush)) << "still selected";
    // Still usable where it is selected.
    canvas.dc.SelectStockObject(NULL_PEN);
    canvas.dc.Rectangle(0, 0, 3, 3);
    EXPECT_EQ(canvas.at(1, 1), RGB(255, 0, 0));
    canvas.dc.SelectObject(previous);
    LOGBRUSH log;
    EXPECT_EQ(::GetObject(brush, sizeof log, &log), 0) << "freed once deselected";
    // The deselection has already freed the brush, so the handle no longer names anything that
    // could be deleted.
    EXPECT_FALSE(DeleteObject(brush));
}

TEST(GdiObject, WrapperOwnsItsHandleAndFromHandleGivesItBack)
{
    HGDIOBJ handle = nullptr;
    {
        CPen pen(PS_SOLID, 2, RGB(1, 2, 3));
        handle = pen.GetSafeHandle();
        EXPECT_EQ(CGdiObject::FromHandle(handle), &pen);
        LOGPEN log;
        ASSERT_TRUE(pen.GetLogPen(&log));
        EXPECT_EQ(log.lopnWidth.x, 2);
        EXPECT_EQ(log.lopnColor, RGB(1, 2, 3));
        // The refused call must leave the pen already held in place; to reuse a wrapper, its
        // object has to be deleted first.
        EXPECT_FALSE(pen.CreatePen(PS_SOLID, 1, 0)) << "a pen holds one object";
    }
    EXPECT_EQ(CGdiObject::FromHandle(handle), nullptr);
}

TEST(GdiObject, BitmapSitsInOneMemoryContextAtATime)
{
    Canvas first(2, 2);
    CDC second;
    ASSERT_TRUE(second.CreateCompatibleDC(nullptr));
    // The Canvas constructor selected this bitmap into first.dc, so null here means that the
    // second context was refused.
    EXPECT_EQ(second.SelectObject(&first.bitmap), nullptr);
    first.dc.SelectObject(first.previous);
    CBitmap* old = second.SelectObject(&first.bitmap);
    EXPECT_NE(old, nullptr);
    // The bitmap goes back the same way, out of second before it enters first, because the reverse
    // order would be refused.
    second.SelectObject(old);
    first.dc.SelectObject(&first.bitmap);
}

// Builds the variable-length LOGPALETTE that CreatePalette reads: a header followed directly by
// the entries. The caller must keep the returned bytes alive while it uses a pointer into them.
std::vector<BYTE> logicalPalette(const std::vector<COLORREF>& colors)
{
    // LOGPALETTE already contains one entry, so the buffer has room for one more than is needed;
    // palNumEntries gives the number that counts.
    std::vector<BYTE> bytes(sizeof(LOGPALETTE) + colors.size() * sizeof(PALETTEENTRY));
    auto* log = reinterpret_cast<LOGPALETTE*>(bytes.data());
    log->palVersion = 0x300;
    log->palNumEntries = static_cast<WORD>(colors.size());
    auto* entries = reinterpret_cast<PALETTEENTRY*>(bytes.data() + offsetof(LOGPALETTE, palPalEntry));
    for (std::size_t i = 0; i < colors.size(); ++i)
        entries[i] = {GetRValue(colors[i]), GetGValue(colors[i]), GetBValue(colors[i]), 0};
    return bytes;
}

TEST(GdiObject, PaletteColoursResolveThroughTheSelectedPalette)
{
    const std::vector<COLORREF> colors = {RGB(10, 20, 30), RGB(200, 100, 50), RGB(0, 128, 255)};
    const auto bytes = logicalPalette(colors);
    CPalette palette;
    ASSERT_TRUE(palette.CreatePalette(reinterpret_cast<const LOGPALETTE*>(bytes.data())));
    EXPECT_EQ(palette.GetEntryCount(), 3);
    // Entry 1, (200, 100, 50), is off by only 10 in each channel, far closer than the other two.
    EXPECT_EQ(palette.GetNearestPaletteIndex(RGB(190, 110, 60)), 1u);

    Canvas canvas(3, 1);
    CPalette* previous = canvas.dc.SelectPalette(&palette, false);
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(previous->GetSafeHandle(), GetStockObject(DEFAULT_PALETTE));
    // PALETTEINDEX carries a position instead of a colour; 2 picks the third entry of the selected
    // palette.
    canvas.dc.SetPixel(0, 0, PALETTEINDEX(2));
    EXPECT_EQ(canvas.at(0, 0), RGB(0, 128, 255));

    // On a true-colour screen a palette-relative colour is its own RGB value and nothing is
    // realised; on a palette device it takes the nearest palette entry.
    EXPECT_EQ(canvas.dc.GetDeviceCaps(RASTERCAPS) & RC_PALETTE, 0);
    EXPECT_EQ(canvas.dc.RealizePalette(), 0u);
    canvas.dc.SetPixel(1, 0, PALETTERGB(190, 110, 60));
    EXPECT_EQ(canvas.at(1, 0), RGB(190, 110, 60));
    // From here on the screen counts as a palette device. The setting is global, so it is reset
    // with 0 further down.
    AfxSetScreenBitsPerPixel(8);
    EXPECT_NE(canvas.dc.GetDeviceCaps(RASTERCAPS) & RC_PALETTE, 0);
    EXPECT_EQ(canvas.dc.GetDeviceCaps(SIZEPALETTE), 256);
    // The count is that of the palette's own entries, 3, not the 256 the device has room for.
    EXPECT_EQ(canvas.dc.RealizePalette(), 3u);
    canvas.dc.SetPixel(2, 0, PALETTERGB(190, 110, 60));
    EXPECT_EQ(canvas.at(2, 0), RGB(200, 100, 50));
    AfxSetScreenBitsPerPixel(0);
    EXPECT_EQ(canvas.dc.SelectPalette(previous, false), &palette);
}

TEST(GdiObject, MalformedDescriptionsAreRefused)
{
    LOGPALETTE empty;
    // A palette without entries is refused, just like a null description.
    empty.palNumEntries = 0;
    EXPECT_EQ(CreatePalette(&empty), nullptr);
    EXPECT_EQ(CreatePalette(nullptr), nullptr);
    EXPECT_EQ(CreateFontIndirect(nullptr), nullptr);
    EXPECT_EQ(CreatePen(42, 1, 0), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 0, 10), nullptr);
    // 100000 by 100000 is ten billion pixels, more than a 32-bit count can hold, so the size must
    // be refused instead of wrapping to a small one.
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 100000, 100000), nullptr);
    int junk = 0;
    // The address of a local variable was never handed out as a handle, so it must be turned down
    // and not treated as an object.
    EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(&junk)));
}

}  // namespace
