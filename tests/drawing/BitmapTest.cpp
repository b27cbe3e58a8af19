// Bitmaps from BMP bytes and from the resource chain.

#include "Canvas.h"

#include "platform/system/Resources.h"

#include <array>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// A width × height BMP, 24 bits per pixel, every pixel (r, g, b) except the top-left one, red.
std::vector<BYTE> bmp24(int width, int height, BYTE r, BYTE g, BYTE b)
{
    // BMP rows are padded to a multiple of four bytes: a width of 3 needs 9 bytes and takes 12, a
    // width of 16 takes exactly 48.
    const int rowBytes = (width * 3 + 3) & ~3;
    std::vector<BYTE> bytes(54 + rowBytes * height, 0);
    // Writes the lowest byte first, as the format requires, whatever the byte order of the
    // machine.
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<BYTE>(v >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, static_cast<std::uint32_t>(bytes.size()));
    // The pixels begin after the 14-byte file header and the 40-byte info header.
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(width));
    // A positive height means that the bottom row is stored first, so the top row is y = height -
    // 1.
    put32(22, static_cast<std::uint32_t>(height));
    bytes[26] = 1;
    bytes[28] = 24;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            BYTE* p = &bytes[54 + y * rowBytes + x * 3];
            const bool topLeft = x == 0 && y == height - 1;  // rows run bottom-up
            // The bytes of a pixel are in the order blue, green, red.
            p[0] = topLeft ? 0 : b;
            p[1] = topLeft ? 0 : g;
            p[2] = topLeft ? 255 : r;
        }
    }
    return bytes;
}

TEST(Bitmap, LoadBitmapDecodesTheModulesResourceAndKeepsItsDepth)
{
    const std::vector<BYTE> picture = bmp24(16, 16, 0, 0, 255);
    const std::array entries = {ResourceEntry{RT_BITMAP, 77, picture.data(), picture.size()}};
    int moduleTag = 0;
    // The address of a local variable serves as a handle that is not null and belongs to no other
    // module; nothing is loaded.
    auto* module = reinterpret_cast<HINSTANCE>(&moduleTag);
    AfxRegisterResources(module, entries);

    HBITMAP bitmap = LoadBitmap(module, 77);
    ASSERT_NE(bitmap, nullptr);
    BITMAP info;
    ASSERT_EQ(::GetObject(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 16);
    EXPECT_EQ(info.bmHeight, 16);
    EXPECT_EQ(info.bmBitsPixel, 24);

    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HGDIOBJ previous = dc.SelectObject(bitmap);
    EXPECT_EQ(dc.GetPixel(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(5, 5), RGB(0, 0, 255));
    // A bitmap cannot be deleted properly while it is selected into a device context, so the
    // earlier one is put back first.
    dc.SelectObject(previous);
    EXPECT_TRUE(DeleteObject(bitmap));

    EXPECT_EQ(LoadBitmap(module, 78), nullptr) << "no such resource";
    EXPECT_EQ(LoadBitmap(nullptr, 77), nullptr);
    // The registered entry refers to the local picture bytes, so it has to be removed before they
    // go.
    AfxUnregisterResources(module);
}

TEST(Bitmap, DamagedBytesGiveNoBitmap)
{
    std::vector<BYTE> picture = bmp24(4, 4, 1, 2, 3);
    // Twenty bytes end inside the headers, before any pixel.
    EXPECT_EQ(CreateBitmapFromBmp(picture.data(), 20), nullptr) << "cut short";
    picture[0] = 'X';
    EXPECT_EQ(CreateBitmapFromBmp(picture.data(), picture.size()), nullptr) << "not a BMP";
    EXPECT_EQ(CreateBitmapFromBmp(nullptr, 0), nullptr);
}

TEST(Bitmap, SaveBitmapFileWritesAPngOfTheBitmap)
{
    Canvas canvas(3, 2, RGB(0, 255, 0));
    const std::string path = std::string(std::getenv("HOME")) + "/saved.png";
    ASSERT_TRUE(SaveBitmapFile(canvas.bitmap, CString::FromUtf8(path)));
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(bytes.size(), 8u);
    // The first byte of a PNG signature is not a letter, so the comparison starts at the second.
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG");
    EXPECT_FALSE(SaveBitmapFile(canvas.bitmap, u"/nonexistent-folder/x.png"));
}

}  // namespace
