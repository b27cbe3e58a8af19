#pragma once
// The messages of the colour picker and its palette popup. The popup sends them to its picker with
// the colour in the word parameter and 0 in the long one; the picker passes them on to its parent
// with its control id in the long parameter.

#include "controls/DefaultColor.h"
#include "platform/ui/Messages.h"

inline constexpr UINT WM_PICKER_CHANGED = WM_USER + 1001;    // the highlighted colour changed
inline constexpr UINT WM_PICKER_DROPPED = WM_USER + 1002;    // the popup has opened
inline constexpr UINT WM_PICKER_CLOSED = WM_USER + 1003;     // the popup has closed; the result follows
inline constexpr UINT WM_PICKER_ACCEPTED = WM_USER + 1004;   // a colour was chosen
inline constexpr UINT WM_PICKER_CANCELLED = WM_USER + 1005;  // nothing was chosen; the colour is the old one
