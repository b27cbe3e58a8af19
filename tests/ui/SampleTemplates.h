#pragma once
// The dialog templates of the window tests, registered in the resource chain of a test module.

#include "platform/base/Types.h"

inline constexpr UINT IDD_SAMPLE = 100;
inline constexpr UINT IDD_FIRST_PAGE = 101;
inline constexpr UINT IDD_SECOND_PAGE = 102;

inline constexpr UINT IDC_NAME = 1001;
inline constexpr UINT IDC_COUNT = 1002;
inline constexpr UINT IDC_COUNT_SPIN = 1003;
inline constexpr UINT IDC_PASSWORD = 1004;
inline constexpr UINT IDC_READONLY = 1005;
inline constexpr UINT IDC_COLOURS = 1006;
inline constexpr UINT IDC_FRUIT = 1007;
inline constexpr UINT IDC_SWATCH = 1008;
inline constexpr UINT IDC_ROWS = 1009;
inline constexpr UINT IDC_TREE = 1010;
inline constexpr UINT IDC_PAGE_TEXT = 2001;
inline constexpr UINT IDC_PAGE_NUMBER = 2002;
