/*
 * Builds three dialog templates as constant tables and offers them to the test program as dialog
 * resources. The item tables feed the templates, the templates feed the resource table, and that
 * table goes into a module handed to GoogleTest as a global environment, which GoogleTest then
 * owns. The hand-over happens during static initialisation, so a test needs just an identifier
 * from the header to name a template. Each level refers to objects defined above it, so the
 * definitions have to stay in this order.
 */
#include "tests/ui/SampleTemplates.h"

#include "platform/system/ExtensionModule.h"
#include "platform/system/Resources.h"
#include "platform/ui/CommCtrl.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/WindowStyles.h"
#include "tests/support/ResourceModule.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Shared by the edit fields; ES_PASSWORD or ES_READONLY is added per item. ES_AUTOHSCROLL lets
// text wider than the field scroll.
constexpr DWORD kEdit = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
// Has no WS_TABSTOP, so Tab passes over labels.
constexpr DWORD kLabel = WS_CHILD | WS_VISIBLE | SS_LEFT;
// Names no button type. BS_PUSHBUTTON is zero, so Cancel, which adds nothing, is a plain push
// button.
constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

// Goes into a box without CBS_SORT, so the order here is the order of the list: Red is entry 0.
constexpr LPCWSTR kColours[] = {u"Red", u"Green", u"Blue"};
// Out of order for a box with CBS_SORT: sorted, the list reads Apple, banana, pear, so pear moves
// from position 0 to 2.
constexpr LPCWSTR kFruit[] = {u"pear", u"Apple", u"banana"};

// The order of the items matters. A mnemonic such as &Name leads to the next control that takes
// the focus, so a label stands before its field, and UDS_AUTOBUDDY pairs the spin control with the
// window just before it, the count field. Items with id 0xFFFF are not meant to be looked up.
// Positions are in dialog units, and the height of a combo box includes its dropped list.
const DialogItemTemplate kSampleItems[] = {
    {.id = 0xFFFF, .className = u"BUTTON", .text = u"General", .style = WS_CHILD | WS_VISIBLE | BS_GROUPBOX, .x = 4, .y = 2, .cx = 152, .cy = 150},
    {.id = 0xFFFF, .className = u"STATIC", .text = u"&Name:", .style = kLabel, .x = 8, .y = 16, .cx = 40, .cy = 8},
    {.id = IDC_NAME, .className = u"EDIT", .style = kEdit, .x = 50, .y = 14, .cx = 100, .cy = 12},
    {.id = 0xFFFF, .className = u"STATIC", .text = u"&Count:", .style = kLabel, .x = 8, .y = 32, .cx = 40, .cy = 8},
    {.id = IDC_COUNT, .className = u"EDIT", .style = kEdit, .x = 50, .y = 30, .cx = 50, .cy = 12},
    {.id = IDC_COUNT_SPIN, .className = u"msctls_updown32",
     .style = WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS,
     .x = 100, .y = 30, .cx = 11, .cy = 12},
    {.id = 0xFFFF, .className = u"STATIC", .text = u"Password:", .style = kLabel, .x = 8, .y = 48, .cx = 40, .cy = 8},
    {.id = IDC_PASSWORD, .className = u"EDIT", .style = kEdit | ES_PASSWORD, .x = 50, .y = 46, .cx = 100, .cy = 12},
    {.id = 0xFFFF, .className = u"STATIC", .text = u"Fixed:", .style = kLabel, .x = 8, .y = 64, .cx = 40, .cy = 8},
    {.id = IDC_READONLY, .className = u"EDIT", .text = u"fixed", .style = kEdit | ES_READONLY, .x = 50, .y = 62, .cx = 100, .cy = 12},
    {.id = 0xFFFF, .className = u"STATIC", .text = u"Colour:", .style = kLabel, .x = 8, .y = 80, .cx = 40, .cy = 8},
    {.id = IDC_COLOURS, .className = u"COMBOBOX", .style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
     .x = 50, .y = 78, .cx = 100, .cy = 60, .initialEntries = kColours},
    {.id = 0xFFFF, .className = u"STATIC", .text = u"Fruit:", .style = kLabel, .x = 8, .y = 96, .cx = 40, .cy = 8},
    {.id = IDC_FRUIT, .className = u"COMBOBOX", .style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN | CBS_SORT | CBS_AUTOHSCROLL,
     .x = 50, .y = 94, .cx = 100, .cy = 60, .initialEntries = kFruit},
    {.id = 0xFFFF, .className = u"STATIC", .text = u"Swatch:", .style = kLabel, .x = 8, .y = 112, .cx = 40, .cy = 8},
    {.id = IDC_SWATCH, .className = u"BUTTON", .text = u"Swatch", .style = kButton | BS_OWNERDRAW, .x = 50, .y = 110, .cx = 100, .cy = 12},
    {.id = IDC_ROWS, .className = u"SysListView32",
     .style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER,
     .x = 162, .y = 6, .cx = 150, .cy = 70},
    {.id = IDC_TREE, .className = u"SysTreeView32",
     .style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
     .x = 162, .y = 80, .cx = 150, .cy = 72},
    {.id = IDOK, .className = u"BUTTON", .text = u"OK", .style = kButton | BS_DEFPUSHBUTTON, .x = 208, .y = 160, .cx = 50, .cy = 14},
    {.id = IDCANCEL, .className = u"BUTTON", .text = u"Cancel", .style = kButton, .x = 262, .y = 160, .cx = 50, .cy = 14},
};

// DS_SETFONT makes the font name and point size count; dialog units scale with that font, so
// changing it changes the size in pixels.
const DialogTemplate kSample{
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    .cx = 320,
    .cy = 180,
    .caption = u"Sample",
    .fontName = u"MS Sans Serif",
    .pointSize = 8,
    .items = kSampleItems,
};

const DialogItemTemplate kFirstPageItems[] = {
    {.id = 0xFFFF, .className = u"STATIC", .text = u"Text:", .style = kLabel, .x = 8, .y = 10, .cx = 40, .cy = 8},
    {.id = IDC_PAGE_TEXT, .className = u"EDIT", .style = kEdit, .x = 50, .y = 8, .cx = 120, .cy = 12},
};
// No point size is given, so the default of DialogTemplate applies.
const DialogTemplate kFirstPage{.style = WS_CHILD | WS_CAPTION | DS_SETFONT, .cx = 200, .cy = 80, .caption = u"First",
                                .fontName = u"MS Sans Serif", .items = kFirstPageItems};

const DialogItemTemplate kSecondPageItems[] = {
    {.id = 0xFFFF, .className = u"STATIC", .text = u"Number:", .style = kLabel, .x = 8, .y = 10, .cx = 40, .cy = 8},
    {.id = IDC_PAGE_NUMBER, .className = u"EDIT", .style = kEdit, .x = 50, .y = 8, .cx = 60, .cy = 12},
};
// Larger than the first page both ways, 220 by 100 against 200 by 80, so room made for the first
// page alone would cut it short.
const DialogTemplate kSecondPage{.style = WS_CHILD | WS_CAPTION | DS_SETFONT, .cx = 220, .cy = 100, .caption = u"Second",
                                 .fontName = u"MS Sans Serif", .items = kSecondPageItems};

// The entries point at the templates above, which live as long as the program. The size is that of
// the DialogTemplate object itself, without its items. The count 3 must grow with the rows.
const std::array<ResourceEntry, 3> kResources{{
    {RT_DIALOG, IDD_SAMPLE, &kSample, sizeof(DialogTemplate)},
    {RT_DIALOG, IDD_FIRST_PAGE, &kFirstPage, sizeof(DialogTemplate)},
    {RT_DIALOG, IDD_SECOND_PAGE, &kSecondPage, sizeof(DialogTemplate)},
}};

// The templates live in a module of their own, found through the chain of extension modules.
const bool kRegistered = (::testing::AddGlobalTestEnvironment(new test_support::ResourceModule(kResources)), true);

}  // namespace
