/*
 * Lists the module's bitmap, dialogs and icons in one table, keyed by resource type and id, for
 * lookup code to search. Bitmap and icon entries point at embedded bytes, whereas a dialog entry
 * points at a DialogTemplate object, and its size covers that structure alone.
 */
#include "resources/ModuleResources.h"

#include "resources/DialogTemplates.h"
#include "resources/EmbeddedData.h"

#include <array>

namespace {

// The dialog templates and icons join this table as they are made.
const std::array kResources = {
    ResourceEntry{RT_BITMAP, IDB_TOOLBAR, kToolbarBitmap, kToolbarBitmapSize},
    ResourceEntry{RT_DIALOG, IDD_GENERAL, &kGeneralTemplate, sizeof(DialogTemplate)},
    ResourceEntry{RT_DIALOG, IDD_EVENT, &kEventTemplate, sizeof(DialogTemplate)},
    ResourceEntry{RT_DIALOG, IDD_STYLE, &kStyleTemplate, sizeof(DialogTemplate)},
    ResourceEntry{RT_DIALOG, IDD_SELECT_PAGE, &kSelectPageTemplate, sizeof(DialogTemplate)},
    ResourceEntry{RT_GROUP_ICON, IDI_SITE_ROOT, kSiteRootIcon, kSiteRootIconSize},
    ResourceEntry{RT_GROUP_ICON, IDI_PAGE, kPageIcon, kPageIconSize},
    ResourceEntry{RT_GROUP_ICON, IDI_FOLDER, kFolderIcon, kFolderIconSize},
};

}  // namespace

// The span views a static table, so callers must not free it.
std::span<const ResourceEntry> DocketResources() { return kResources; }
