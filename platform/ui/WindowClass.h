#pragma once
// Window classes registered at run time, for windows that paint themselves (a popup, a canvas).
// The name returned is what CWnd::CreateEx takes as the class name; registering the same
// attributes again returns the same name.

#include "platform/base/Types.h"
#include "platform/system/WinDef.h"

struct HCURSOR__;
using HCURSOR = HCURSOR__*;
struct HICON__;
using HICON = HICON__*;

inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_DBLCLKS = 0x0008;
inline constexpr UINT CS_OWNDC = 0x0020;
inline constexpr UINT CS_CLASSDC = 0x0040;
inline constexpr UINT CS_SAVEBITS = 0x0800;

// background: a brush, or a system colour index + 1 in the brush's place (COLOR_WINDOW + 1);
// null leaves the background to the window's painting.
LPCWSTR AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, HBRUSH background = nullptr,
                            HICON icon = nullptr);

// The background colour a registered class asks for; false for other classes or none.
bool AfxGetClassBackground(LPCWSTR className, COLORREF& colour);
