/*
 * Describes the module's dialogs as constant data: each template holds a frame style, a size, a
 * title, a font and a table of controls. The shared style constants come first, then the string
 * lists and control tables, and last the four exported templates that refer to them. Table order
 * matters, because it sets the tab order and decides which edit a spin control attaches to.
 * Control ids are unique only within one template: 5033 is an edit on the General page but a combo
 * box in the Event dialog, and 5088 is Delete on one page and Striped on another.
 */
#include "resources/DialogTemplates.h"

#include "platform/ui/CommCtrl.h"
#include "platform/ui/WindowStyles.h"

namespace {

// Group boxes use it as well. The id repeats within a table, so a lookup by it cannot single out
// one control; give a label its own id before code has to show, hide or rename it.
constexpr UINT kStatic = 0xFFFF;  // labels that nothing addresses
// DS_CONTROL lets the page act as a child inside another dialog, with its controls joining the
// parent's tab order. WS_VISIBLE is absent, so the page stays hidden until its host shows it.
constexpr DWORD kPage = WS_CHILD | WS_CAPTION | DS_3DLOOK | DS_CONTROL | DS_SETFONT;
// Has no WS_TABSTOP, so focus skips labels. An & in a label's text gives the focus to the next
// control that can take it, which is why a label stands directly before its field.
constexpr DWORD kLabel = WS_CHILD | WS_VISIBLE | SS_LEFT;
// Single-line, as ES_MULTILINE is absent; ES_AUTOHSCROLL lets text run on past the visible width.
constexpr DWORD kEdit = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
// BS_PUSHBUTTON is 0, so a caller may OR in another button type: kButton | BS_DEFPUSHBUTTON yields
// type 1. ORing a type onto a nonzero one would produce a different type.
constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kGroup = WS_CHILD | WS_VISIBLE | BS_GROUPBOX;
// The user can only choose from the list, not type. Without CBS_SORT the entries keep the order of
// their array, so a selection index matches the array index. The height given in a table includes
// the opened list, hence 60 to 120 where an edit has 12.
constexpr DWORD kDropList = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
// Unlike kDropList, this one accepts typed text, so its value may be absent from the list and must
// be read as text rather than by index.
constexpr DWORD kDropDown = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL;
// UDS_AUTOBUDDY attaches the spin to the control just before it in the table, and UDS_SETBUDDYINT
// writes the position into that control. UDS_NOTHOUSANDS keeps 1000 from being written with a
// separator, so the text can be parsed as a plain number.
constexpr DWORD kSpin = WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS;

// ---- General page ------------------------------------------------------------------------------

constexpr LPCWSTR kDataSources[] = {u"CSV (local)",  u"CSV (online)",  u"MySQL (online)",
                                    u"MS Access Database (local)", u"JSON (online)", u"(none)"};
// Order carries meaning: index 0 is false and index 1 is true.
constexpr LPCWSTR kFullWidth[] = {u"false", u"true"};

// Controls for different data sources are stacked on the same spots: edits 5032, 5033 and 5044 all
// sit at 80, 33, and the list 5085 covers the rows below. All of them carry WS_VISIBLE, so the
// template makes no choice between them; the page's code has to show one set at a time. Right
// edges agree, 80 + 242 = 12 + 310 = 322, which leaves the buttons their column at 328.
const DialogItemTemplate kGeneralItems[] = {
    {kStatic, u"BUTTON", u"Data source", kGroup, 0, 6, 4, 380, 134},
    {kStatic, u"STATIC", u"&Data source:", kLabel, 0, 12, 18, 66, 8},
    {5053, u"COMBOBOX", nullptr, kDropList, 0, 80, 16, 150, 100, kDataSources},
    {5058, u"STATIC", u"Filename:", kLabel, 0, 12, 35, 66, 8},
    {5032, u"EDIT", nullptr, kEdit, 0, 80, 33, 242, 12},
    {5033, u"EDIT", nullptr, kEdit, 0, 80, 33, 242, 12},
    {5054, u"BUTTON", u"&Browse...", kButton, 0, 328, 32, 50, 14},
    {5059, u"STATIC", u"MySQL server:", kLabel, 0, 12, 35, 66, 8},
    {5044, u"EDIT", nullptr, kEdit, 0, 80, 33, 242, 12},
    {5085, u"SysListView32", nullptr,
     WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER, 0,
     12, 33, 310, 98},
    {5086, u"BUTTON", u"Add...", kButton, 0, 328, 33, 50, 14},
    {5087, u"BUTTON", u"Edit...", kButton, 0, 328, 50, 50, 14},
    {5088, u"BUTTON", u"Delete", kButton, 0, 328, 68, 50, 14},
    {5107, u"BUTTON", u"Move Up", kButton, 0, 328, 86, 50, 14},
    {5108, u"BUTTON", u"Move Down", kButton, 0, 328, 104, 50, 14},
    {5060, u"STATIC", u"MySQL database:", kLabel, 0, 12, 52, 66, 8},
    {5045, u"EDIT", nullptr, kEdit, 0, 80, 50, 242, 12},
    {5066, u"STATIC", u"Separator:", kLabel, 0, 12, 52, 66, 8},
    {5065, u"EDIT", nullptr, kEdit, 0, 80, 50, 40, 12},
    {5068, u"STATIC", u"Table:", kLabel, 0, 12, 52, 66, 8},
    {5067, u"COMBOBOX", nullptr, kDropList, 0, 80, 50, 150, 100},
    {5061, u"STATIC", u"MySQL username:", kLabel, 0, 12, 69, 66, 8},
    {5047, u"EDIT", nullptr, kEdit, 0, 80, 67, 242, 12},
    {5062, u"STATIC", u"MySQL password:", kLabel, 0, 12, 86, 66, 8},
    {5048, u"EDIT", nullptr, kEdit | ES_PASSWORD, 0, 80, 84, 242, 12},
    {5063, u"STATIC", u"MySQL table:", kLabel, 0, 12, 103, 66, 8},
    {5049, u"EDIT", nullptr, kEdit, 0, 80, 101, 242, 12},
    {5070, u"STATIC", u"MySQL filter:", kLabel, 0, 12, 120, 66, 8},
    {5052, u"EDIT", nullptr, kEdit, 0, 80, 118, 242, 12},
    {kStatic, u"BUTTON", u"Calendar", kGroup, 0, 6, 142, 380, 132},
    {kStatic, u"STATIC", u"Month names:", kLabel, 0, 12, 156, 66, 8},
    {5080, u"EDIT", nullptr, kEdit, 0, 80, 154, 242, 12},
    {kStatic, u"STATIC", u"Full width:", kLabel, 0, 12, 174, 66, 8},
    {5046, u"COMBOBOX", nullptr, kDropList, 0, 80, 172, 48, 60, kFullWidth},
};

// ---- Event dialog ------------------------------------------------------------------------------

constexpr LPCWSTR kLinkTypes[] = {u"External web address", u"Page in this project"};
// Offered in a kDropDown box, so these are suggestions and another frame name can be typed.
constexpr LPCWSTR kTargets[] = {u"_blank", u"_self", u"_parent", u"_top"};

// The link row has two layouts in one place. The URL combo box 5033 spans 60 to 346 and starts
// visible; the read-only edit 434 (60 to 291) and the button 192 (296 to 346) fill the same span
// and start hidden. The end date edit 5105 starts hidden and disabled, so it can be neither seen
// nor reached with Tab.
const DialogItemTemplate kEventItems[] = {
    {kStatic, u"BUTTON", u"General", kGroup, 0, 6, 4, 350, 104},
    {kStatic, u"STATIC", u"Start date:", kLabel, 0, 12, 18, 46, 8},
    {5101, u"EDIT", nullptr, kEdit, 0, 60, 16, 100, 12},
    {kStatic, u"STATIC", u"Start time:", kLabel, 0, 190, 18, 54, 8},
    {5103, u"EDIT", nullptr, kEdit, 0, 246, 16, 100, 12},
    {kStatic, u"STATIC", u"End date:", (kLabel & ~WS_VISIBLE) | WS_DISABLED, 0, 12, 36, 46, 8},
    {5105, u"EDIT", nullptr, (kEdit & ~WS_VISIBLE) | WS_DISABLED, 0, 60, 34, 100, 12},
    {kStatic, u"STATIC", u"End time:", kLabel, 0, 190, 36, 54, 8},
    {5106, u"EDIT", nullptr, kEdit, 0, 246, 34, 100, 12},
    {kStatic, u"STATIC", u"Title:", kLabel, 0, 12, 54, 46, 8},
    {5075, u"EDIT", nullptr, kEdit, 0, 60, 52, 286, 12},
    {kStatic, u"STATIC", u"Description:", kLabel, 0, 12, 72, 46, 8},
    {5076, u"EDIT", nullptr, kEdit, 0, 60, 70, 286, 12},
    {kStatic, u"STATIC", u"Color:", kLabel, 0, 12, 90, 46, 8},
    {147, u"BUTTON", u"Color", kButton, 0, 60, 88, 100, 12},
    {kStatic, u"BUTTON", u"Link", kGroup, 0, 6, 112, 350, 70},
    {kStatic, u"STATIC", u"Link to:", kLabel, 0, 12, 127, 46, 8},
    {5015, u"COMBOBOX", nullptr, kDropList, 0, 60, 125, 100, 60, kLinkTypes},
    {205, u"STATIC", u"URL:", kLabel, 0, 12, 145, 46, 8},
    {5033, u"COMBOBOX", nullptr, kDropDown, 0, 60, 143, 286, 100},
    {434, u"EDIT", nullptr, (kEdit & ~WS_VISIBLE) | ES_READONLY, 0, 60, 143, 231, 12},
    {192, u"BUTTON", u"&Select...", kButton & ~WS_VISIBLE, 0, 296, 142, 50, 14},
    {426, u"STATIC", u"Target:", kLabel, 0, 12, 163, 46, 8},
    {150, u"COMBOBOX", nullptr, kDropDown, 0, 60, 161, 100, 60, kTargets},
    {IDOK, u"BUTTON", u"OK", kButton | BS_DEFPUSHBUTTON, 0, 252, 189, 50, 14},
    {IDCANCEL, u"BUTTON", u"Cancel", kButton, 0, 306, 189, 50, 14},
};

// ---- Style page --------------------------------------------------------------------------------

constexpr LPCWSTR kEmptyFamily[] = {u""};

// Each spin follows its edit directly and starts at the edit's right edge, for example 278 + 50 =
// 328 for 5076 and 5077. Inserting a control between such a pair would attach the spin to the
// wrong one. The font family list adds CBS_SORT, so its indexes do not follow the order of
// insertion. The font size lists 282 to 285 have no entries here and need filling at run time.
const DialogItemTemplate kStyleItems[] = {
    {kStatic, u"BUTTON", u"General", kGroup, 0, 6, 4, 380, 160},
    {kStatic, u"STATIC", u"Font family:", kLabel, 0, 12, 18, 66, 8},
    {5043, u"COMBOBOX", nullptr, kDropList | CBS_SORT, 0, 80, 16, 100, 120, kEmptyFamily},
    {kStatic, u"STATIC", u"Font size:", kLabel, 0, 200, 18, 76, 8},
    {282, u"COMBOBOX", nullptr, kDropList, 0, 278, 16, 100, 120},
    {kStatic, u"STATIC", u"Background:", kLabel, 0, 12, 36, 66, 8},
    {5083, u"BUTTON", u"Background", kButton, 0, 80, 34, 100, 12},
    {kStatic, u"STATIC", u"Background - striped:", kLabel, 0, 200, 36, 76, 8},
    {5088, u"BUTTON", u"Striped", kButton, 0, 278, 34, 100, 12},
    {kStatic, u"STATIC", u"Border color:", kLabel, 0, 12, 54, 66, 8},
    {304, u"BUTTON", u"Border", kButton, 0, 80, 52, 100, 12},
    {kStatic, u"STATIC", u"Border width:", kLabel, 0, 200, 54, 76, 8},
    {5076, u"EDIT", nullptr, kEdit, 0, 278, 52, 50, 12},
    {5077, u"msctls_updown32", nullptr, kSpin, 0, 328, 52, 11, 12},
    {kStatic, u"STATIC", u"Text:", kLabel, 0, 12, 72, 66, 8},
    {147, u"BUTTON", u"Text", kButton, 0, 80, 70, 100, 12},
    {kStatic, u"STATIC", u"Radius:", kLabel, 0, 200, 72, 76, 8},
    {168, u"EDIT", nullptr, kEdit, 0, 278, 70, 50, 12},
    {1462, u"msctls_updown32", nullptr, kSpin, 0, 328, 70, 11, 12},
    {kStatic, u"STATIC", u"Padding X:", kLabel, 0, 12, 90, 66, 8},
    {172, u"EDIT", nullptr, kEdit, 0, 80, 88, 50, 12},
    {1466, u"msctls_updown32", nullptr, kSpin, 0, 130, 88, 11, 12},
    {kStatic, u"STATIC", u"Padding Y:", kLabel, 0, 12, 108, 66, 8},
    {173, u"EDIT", nullptr, kEdit, 0, 80, 106, 50, 12},
    {1467, u"msctls_updown32", nullptr, kSpin, 0, 130, 106, 11, 12},
    {kStatic, u"STATIC", u"Left border width:", kLabel, 0, 200, 108, 76, 8},
    {5078, u"EDIT", nullptr, kEdit, 0, 278, 106, 50, 12},
    {5079, u"msctls_updown32", nullptr, kSpin, 0, 328, 106, 11, 12},
    {kStatic, u"STATIC", u"Breakpoint:", kLabel, 0, 12, 126, 66, 8},
    {5082, u"EDIT", nullptr, kEdit, 0, 80, 124, 50, 12},
    {kStatic, u"STATIC", u"Date column width:", kLabel, 0, 200, 126, 76, 8},
    {5080, u"EDIT", nullptr, kEdit, 0, 278, 124, 50, 12},
    {5081, u"msctls_updown32", nullptr, kSpin, 0, 328, 124, 11, 12},
    {kStatic, u"STATIC", u"Font size - Month:", kLabel, 0, 12, 144, 66, 8},
    {283, u"COMBOBOX", nullptr, kDropList, 0, 80, 142, 100, 120},
    {kStatic, u"STATIC", u"Font size - Title:", kLabel, 0, 200, 144, 76, 8},
    {284, u"COMBOBOX", nullptr, kDropList, 0, 278, 142, 100, 120},
    {kStatic, u"BUTTON", u"Day badge", kGroup, 0, 6, 168, 380, 50},
    {kStatic, u"STATIC", u"Background:", kLabel, 0, 12, 182, 66, 8},
    {5085, u"BUTTON", u"Background", kButton, 0, 80, 180, 100, 12},
    {kStatic, u"STATIC", u"Text:", kLabel, 0, 200, 182, 76, 8},
    {5089, u"BUTTON", u"Text", kButton, 0, 278, 180, 100, 12},
    {kStatic, u"STATIC", u"Font size:", kLabel, 0, 12, 200, 66, 8},
    {285, u"COMBOBOX", nullptr, kDropList, 0, 80, 198, 100, 120},
};

// ---- Select Page dialog ------------------------------------------------------------------------

const DialogItemTemplate kSelectPageItems[] = {
    {1006, u"SysTreeView32", nullptr,
     WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS, 0,
     7, 8, 285, 221},
    {IDOK, u"BUTTON", u"OK", kButton | BS_DEFPUSHBUTTON, 0, 187, 234, 50, 14},
    {IDCANCEL, u"BUTTON", u"Cancel", kButton, 0, 242, 234, 50, 14},
};

}  // namespace

// A const object at namespace scope is local to its source file by default; the extern
// declarations in the included header are what make these four visible elsewhere. They stand below
// the item tables they use, so that the tables are initialized first.
const DialogTemplate kGeneralTemplate{kPage, 0, 0, 0, 392, 278, u"General", u"MS Sans Serif", 8, kGeneralItems};
// A window of its own with a fixed frame, unlike the pages, which are children.
const DialogTemplate kEventTemplate{WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 363, 209,
                                    u"Event", u"MS Sans Serif", 8, kEventItems};
// As wide as the General page, 392, so the group boxes of both line up: 6 + 380 leaves a margin of
// 6.
const DialogTemplate kStyleTemplate{kPage, 0, 0, 0, 392, 224, u"Style", u"MS Sans Serif", 8, kStyleItems};
// WS_THICKFRAME and WS_MAXIMIZEBOX make this the one resizable dialog, while the table gives
// positions for the initial size only.
const DialogTemplate kSelectPageTemplate{WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX | DS_SETFONT, 0,
                                         0, 0, 300, 254, u"Select Page", u"MS Shell Dlg", 8, kSelectPageItems};
