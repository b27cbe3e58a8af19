#pragma once
// Files compiled into the module at build time (see docket_embed in CMakeLists.txt).

#include <cstddef>

extern const unsigned char kToolbarBitmap[];
extern const std::size_t kToolbarBitmapSize;
extern const unsigned char kSiteRootIcon[];
extern const std::size_t kSiteRootIconSize;
extern const unsigned char kPageIcon[];
extern const std::size_t kPageIconSize;
extern const unsigned char kFolderIcon[];
extern const std::size_t kFolderIconSize;
