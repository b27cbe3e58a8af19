#include "controls/ThemeHelper.h"

#include "platform/system/ModuleLoader.h"
#include "platform/ui/CWnd.h"

#include <algorithm>
#include <iterator>

namespace {

char16_t Fold(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// Whether stored begins with requested, letter case aside.
bool StartsWithNoCase(const char16_t* stored, const char16_t* requested)
{
    for (; *requested; ++stored, ++requested) {
        if (!*stored || Fold(*stored) != Fold(*requested))
            return false;
    }
    return true;
}

// A bare file name is looked for in the platform's own folder, where the system libraries are.
CString SystemLibraryPath(LPCWSTR library)
{
    const CString name(library);
    if (name.Find(u'/') >= 0)
        return name;
    const CString platform =
        AfxGetModuleFileName(AfxGetModuleHandleFromAddress(reinterpret_cast<const void*>(&AfxLoadLibrary)));
    const int slash = platform.ReverseFind(u'/');
    return slash < 0 ? name : platform.Left(slash + 1) + name;
}

template <typename Fn>
Fn Lookup(HMODULE library, const char* name)
{
    return reinterpret_cast<Fn>(AfxGetProcAddress(library, name));
}

}  // namespace

CThemeHelper::CThemeHelper() : CThemeHelper(kVisualStyleLibrary) {}

CThemeHelper::CThemeHelper(LPCWSTR library)
{
    // Every helper holds a reference of its own: a library borrowed from another helper would be
    // unloaded under this one when that helper goes first.
    m_hLibrary = AfxLoadLibrary(SystemLibraryPath(library));
    m_bLoadedHere = m_hLibrary != nullptr;
    if (!m_hLibrary)
        return;
    m_pfnOpenThemeData = Lookup<PFN_OpenThemeData>(m_hLibrary, "OpenThemeData");
    m_pfnCloseThemeData = Lookup<PFN_CloseThemeData>(m_hLibrary, "CloseThemeData");
    m_pfnDrawThemeBackground = Lookup<PFN_DrawThemeBackground>(m_hLibrary, "DrawThemeBackground");
    m_pfnIsAppThemed = Lookup<PFN_IsAppThemed>(m_hLibrary, "IsAppThemed");
}

CThemeHelper::~CThemeHelper()
{
    CloseThemeData();
    if (m_bLoadedHere)
        AfxFreeLibrary(m_hLibrary);
}

bool CThemeHelper::IsAppThemed() const
{
    return m_pfnIsAppThemed && m_pfnIsAppThemed();
}

HTHEME CThemeHelper::OpenThemeData(HWND window, LPCWSTR classList)
{
    if (!m_pfnOpenThemeData)
        return nullptr;
    WCHAR requested[kClassListSize] = {};
    if (classList) {
        for (int i = 0; i < kClassListSize - 1 && classList[i]; ++i)
            requested[i] = classList[i];
    }
    if (m_hTheme && StartsWithNoCase(m_szClassList, requested) && window == m_hWndTheme && ::IsWindow(window))
        return m_hTheme;

    CloseThemeData();
    m_hTheme = m_pfnOpenThemeData(window, requested);
    if (m_hTheme) {
        std::copy(std::begin(requested), std::end(requested), std::begin(m_szClassList));
        m_hWndTheme = window;
    }
    return m_hTheme;
}

HRESULT CThemeHelper::CloseThemeData()
{
    if (!m_hTheme)
        return 0;
    HRESULT result = 0;
    // A handle whose window is gone is forgotten without calling into the library.
    if (m_pfnCloseThemeData && ::IsWindow(m_hWndTheme)) {
        try {
            result = m_pfnCloseThemeData(m_hTheme);
        } catch (...) {
            result = 1;
        }
    }
    m_hTheme = nullptr;
    m_szClassList[0] = 0;
    m_hWndTheme = nullptr;
    return result;
}

void CThemeHelper::DrawThemeBackground(HDC dc, int part, int state, const RECT* rect, const RECT* clip)
{
    if (m_pfnDrawThemeBackground)
        m_pfnDrawThemeBackground(m_hTheme, dc, part, state, rect, clip);
}
