// Design-time drawing and the toolbar bitmap. They wait for the framework's drawing layer.

#include "core/BrindleExtension.h"

void CBrindleExtension::Draw(HDC, RECT*) {}

extern "C" HBITMAP GetToolbarBitmap() { return nullptr; }
