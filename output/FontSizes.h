#pragma once
// The font sizes of the Style page in points, as the stylesheet writes them in pixels.

// The pixel size ("13", "9.3", ...) written for a font size in points.
const char16_t* FontSizeToPixels(int points);
