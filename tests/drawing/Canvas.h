#pragma once
// A white memory canvas for drawing tests, read back pixel by pixel.

#include "platform/ui/CBitmap.h"
#include "platform/ui/CDC.h"
#include "tests/support/PrivateSession.h"

#include <gtest/gtest.h>

#include <string>

class Canvas {
public:
    Canvas(int width, int height, COLORREF background = RGB(255, 255, 255))
    {
        EXPECT_TRUE(dc.CreateCompatibleDC(nullptr));
        EXPECT_TRUE(bitmap.CreateCompatibleBitmap(&dc, width, height));
        previous = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, width, height, background);
        m_width = width;
        m_height = height;
        m_background = background;
    }
    ~Canvas() { dc.SelectObject(previous); }

    COLORREF at(int x, int y) const { return dc.GetPixel(x, y); }
    bool isBackground(int x, int y) const { return at(x, y) == m_background; }
    // Rows (or columns) that hold anything but the background, as first and last index; -1 when none.
    std::pair<int, int> inkRows() const { return inkRange(true); }
    std::pair<int, int> inkColumns() const { return inkRange(false); }
    // The picture as text, one character per pixel: '.' background, '#' anything else.
    std::string sketch() const
    {
        std::string text;
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x)
                text += isBackground(x, y) ? '.' : '#';
            text += '\n';
        }
        return text;
    }

    CDC dc;
    CBitmap bitmap;
    CBitmap* previous = nullptr;

private:
    std::pair<int, int> inkRange(bool rows) const
    {
        int first = -1;
        int last = -1;
        const int outer = rows ? m_height : m_width;
        const int inner = rows ? m_width : m_height;
        for (int a = 0; a < outer; ++a) {
            for (int b = 0; b < inner; ++b) {
                if (!isBackground(rows ? b : a, rows ? a : b)) {
                    if (first < 0)
                        first = a;
                    last = a;
                    break;
                }
            }
        }
        return {first, last};
    }

    int m_width = 0;
    int m_height = 0;
    COLORREF m_background = 0;
};
