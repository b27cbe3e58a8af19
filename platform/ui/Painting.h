#pragma once
// Painting entry points of the window layer, for the drawing classes (CPaintDC, CClientDC) and
// for windows that paint themselves. A window that handles WM_PAINT draws into its own picture,
// which the toolkit shows; GetDC draws into the same picture at any time.

#include "platform/base/Types.h"
#include "platform/system/WinDef.h"

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;
    RECT rcPaint;
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

// Only valid while the window handles WM_PAINT; null otherwise.
HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT paint);
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* paint);
HDC GetDC(HWND hWnd);
int ReleaseDC(HWND hWnd, HDC hdc);
