#pragma once
// Files compiled into the module at build time (see docket_embed in CMakeLists.txt).

#include <cstddef>

extern const unsigned char kToolbarBitmap[];
extern const std::size_t kToolbarBitmapSize;
