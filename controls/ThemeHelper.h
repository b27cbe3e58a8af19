#pragma once
// CThemeHelper: the visual-style library bound at run time, by name, so that a control draws
// with the system's visual style when there is one and the classic way when there is none. It
// keeps one theme handle open, for one window and one class list, across paints.

#include "platform/base/Types.h"
#include "platform/system/WinDef.h"
#include "platform/uxtheme/UxTheme.h"

class CThemeHelper {
public:
    CThemeHelper();
    // Binds the library of the given file name instead; one that cannot be loaded leaves every
    // operation answering as without visual styles.
    explicit CThemeHelper(LPCWSTR library);
    CThemeHelper(const CThemeHelper&) = delete;
    CThemeHelper& operator=(const CThemeHelper&) = delete;
    ~CThemeHelper();

    bool IsAppThemed() const;
    // The cached handle when window and class list match it (letter case aside) and the window
    // still exists; otherwise the old one is closed and a new one opened. Null without a theme.
    HTHEME OpenThemeData(HWND window, LPCWSTR classList);
    // Closes and forgets the cached handle; 0 when there was nothing to close or the call was
    // skipped because its window is gone.
    HRESULT CloseThemeData();
    void DrawThemeBackground(HDC dc, int part, int state, const RECT* rect, const RECT* clip);

    bool IsLibraryLoaded() const { return m_hLibrary != nullptr; }
    HTHEME GetThemeHandle() const { return m_hTheme; }

private:
    static constexpr int kClassListSize = 260;

    HTHEME m_hTheme = nullptr;
    HMODULE m_hLibrary = nullptr;
    bool m_bLoadedHere = false;
    WCHAR m_szClassList[kClassListSize] = {};
    HWND m_hWndTheme = nullptr;
    PFN_OpenThemeData m_pfnOpenThemeData = nullptr;
    PFN_CloseThemeData m_pfnCloseThemeData = nullptr;
    PFN_DrawThemeBackground m_pfnDrawThemeBackground = nullptr;
    PFN_IsAppThemed m_pfnIsAppThemed = nullptr;
};
