/*
 * Keeps track of the current application object and stores its profile settings in the registry.
 * Constructing an object makes it current and remembers the one before, which comes back when the
 * current one is destroyed. Every profile access builds its key path in GetSectionKeyPath and
 * opens the key just for that call. Integers travel as decimal text through the string methods.
 */
#include "platform/system/CWinApp.h"

#include "platform/system/CRegistryKey.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

CWinApp* g_app = nullptr;

}  // namespace

CWinApp::CWinApp(LPCWSTR appName) : m_strAppName(appName ? appName : u""), m_pPrevious(g_app)
{
    m_strProfileName = m_strAppName;
    // The raw pointers refer to the buffers of the member strings, so they must be taken again
    // whenever one of those strings is assigned, as SetRegistryKey does.
    m_pszAppName = m_strAppName.GetString();
    m_pszProfileName = m_strProfileName.GetString();
    m_pszRegistryKey = m_strRegistryKey.GetString();
    g_app = this;
}

CWinApp::~CWinApp()
{
    if (g_app == this) g_app = m_pPrevious;
}

CWinApp* AfxGetApp() { return g_app; }

CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

void CWinApp::SetRegistryKey(LPCWSTR key)
{
    m_strRegistryKey = key ? key : u"";
    // Discards any profile name set by hand, so a custom one has to be assigned after this call.
    m_strProfileName = m_strAppName;
    m_pszRegistryKey = m_strRegistryKey.GetString();
    m_pszProfileName = m_strProfileName.GetString();
}

CString CWinApp::GetSectionKeyPath(LPCWSTR section) const
{
    CString path;
    // With application "App" and section "View" this gives Software\App\View; with registry key
    // "Org" it gives Software\Org\App\View.
    if (m_strRegistryKey.IsEmpty()) path.Format(u"Software\\%s\\%s", m_strAppName, section ? section : u"");
    else path.Format(u"Software\\%s\\%s\\%s", m_strRegistryKey, m_strProfileName, section ? section : u"");
    return path;
}

CString CWinApp::GetProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue) const
{
    const CString fallback(defaultValue);
    if (!section || !entry) return fallback;
    CRegistryKey key;
    if (key.Open(HKEY_CURRENT_USER, GetSectionKeyPath(section), KEY_READ) != ERROR_SUCCESS) return fallback;
    DWORD type = 0;
    DWORD size = 0;
    // The first query passes no buffer and only learns type and size; anything but REG_SZ yields
    // the default.
    if (RegQueryValueExW(key, entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) return fallback;
    // A value written by someone else may hold an odd number of bytes: round the buffer up so
    // that it holds every byte the registry reports.
    CString value;
    // 5 reported bytes give (5 + 1) / 2 = 3 units, a buffer of 6 bytes.
    const int units = static_cast<int>((size + 1) / sizeof(char16_t));
    char16_t* buffer = value.GetBufferSetLength(units);
    size = static_cast<DWORD>(units * sizeof(char16_t));
    if (RegQueryValueExW(key, entry, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS) {
        return fallback;
    }
    // -1 sets the length by looking for the terminator, so the stored terminator does not count as
    // text.
    value.ReleaseBuffer(-1);
    return value;
}

BOOL CWinApp::WriteProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR value)
{
    if (!section) return FALSE;
    if (!entry) {
        const LSTATUS status = RegDeleteKeyW(HKEY_CURRENT_USER, GetSectionKeyPath(section));
        // Deleting something that is already absent counts as success, here and for a single entry
        // below.
        return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
    }
    CRegistryKey key;
    // Create also serves deletion of an entry, so a missing section comes into being first.
    if (key.Create(HKEY_CURRENT_USER, GetSectionKeyPath(section)) != ERROR_SUCCESS) return FALSE;
    if (!value) {
        const LSTATUS status = key.DeleteValue(entry);
        return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
    }
    return key.SetValue(value, entry) == ERROR_SUCCESS;
}

UINT CWinApp::GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue) const
{
    const CString text = GetProfileString(section, entry, nullptr);
    if (text.IsEmpty()) return static_cast<UINT>(defaultValue);
    const std::string utf8 = text.ToUtf8();
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(utf8.c_str(), &end, 10);
    // Falls back when no digits lead the text or the number fits neither int nor UINT; "12abc"
    // reads as 12. The range spans both types because WriteProfileInt stores -1 as "-1", which
    // returns as 4294967295 and casts back to -1.
    if (end == utf8.c_str() || errno == ERANGE || v < INT_MIN || v > UINT_MAX) return static_cast<UINT>(defaultValue);
    return static_cast<UINT>(v);
}

BOOL CWinApp::WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value)
{
    CString text;
    text.Format(u"%d", value);
    return WriteProfileString(section, entry, text);
}
