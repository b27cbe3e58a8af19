#pragma once
// The visual-style library's interface: the functions that a program binds by name at run time
// from libdocket-uxtheme.so, the stand-in of the system's visual-style library. Programs never
// link it; they look the functions up, so that they run without it too.

#include "platform/base/Types.h"
#include "platform/system/WinDef.h"

struct HTHEME__;
using HTHEME = HTHEME__*;
using HRESULT = LONG;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006);

// The library's file name. It lives beside the platform library, as the system's libraries live
// in the system folder.
inline constexpr const char16_t* kVisualStyleLibrary = u"libdocket-uxtheme.so";

// The combo box's drop-down button and its states.
inline constexpr int CP_DROPDOWNBUTTON = 1;
inline constexpr int CBXS_NORMAL = 1;
inline constexpr int CBXS_HOT = 2;
inline constexpr int CBXS_PRESSED = 3;
inline constexpr int CBXS_DISABLED = 4;

// Signatures of the exported functions, as looked up by name.
using PFN_OpenThemeData = HTHEME (*)(HWND window, LPCWSTR classList);
using PFN_CloseThemeData = HRESULT (*)(HTHEME theme);
using PFN_DrawThemeBackground = HRESULT (*)(HTHEME theme, HDC dc, int part, int state, const RECT* rect,
                                            const RECT* clip);
using PFN_IsAppThemed = BOOL (*)();
// Not part of the system's interface: how many theme handles are open now, for tests.
using PFN_GetOpenThemeCount = int (*)();
// Not part of the system's interface either: how many handles were ever opened, for tests.
using PFN_GetOpenedThemeTotal = int (*)();
