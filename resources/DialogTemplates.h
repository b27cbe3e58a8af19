#pragma once
// The module's dialog templates: the General and Style pages, the Event dialog and the Select
// Page dialog.

#include "platform/ui/DialogTemplate.h"

inline constexpr UINT IDD_SELECT_PAGE = 32667;
inline constexpr UINT IDD_GENERAL = 32725;
inline constexpr UINT IDD_EVENT = 32726;
inline constexpr UINT IDD_STYLE = 32727;

extern const DialogTemplate kGeneralTemplate;
extern const DialogTemplate kEventTemplate;
extern const DialogTemplate kStyleTemplate;
extern const DialogTemplate kSelectPageTemplate;
