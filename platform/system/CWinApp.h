#pragma once
// CWinApp: the application object. It names the application and, through SetRegistryKey, where
// its per-user profile lives: the section S of the profile is the registry key
// HKEY_CURRENT_USER\Software\<registry key>\<profile name>\S, each entry a REG_SZ value (integers
// as their decimal text). Without a registry key the profile is
// HKEY_CURRENT_USER\Software\<application name>\S. The newest live application object is the one
// AfxGetApp returns.

#include "platform/base/CObject.h"
#include "platform/base/CString.h"

class CWnd;

class CWinApp : public CObject {
public:
    explicit CWinApp(LPCWSTR appName = nullptr);
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;
    ~CWinApp() override;

    // Usually the company name; the profile name becomes the application name.
    void SetRegistryKey(LPCWSTR key);

    CString GetProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue = nullptr) const;
    // A null value deletes the entry; a null entry deletes the whole section.
    BOOL WriteProfileString(LPCWSTR section, LPCWSTR entry, LPCWSTR value);
    UINT GetProfileInt(LPCWSTR section, LPCWSTR entry, int defaultValue) const;
    BOOL WriteProfileInt(LPCWSTR section, LPCWSTR entry, int value);

    // The registry path of a section, below HKEY_CURRENT_USER.
    CString GetSectionKeyPath(LPCWSTR section) const;

    CString m_strAppName;
    CString m_strRegistryKey;
    CString m_strProfileName;
    // The framework's spellings of the three names; they point into the strings above.
    LPCWSTR m_pszAppName = u"";
    LPCWSTR m_pszRegistryKey = u"";
    LPCWSTR m_pszProfileName = u"";

    // The application's main window, which controls ask for application-wide things (themes).
    CWnd* m_pMainWnd = nullptr;

private:
    CWinApp* m_pPrevious = nullptr;
};

CWinApp* AfxGetApp();
// The main window of the application object; null without either.
CWnd* AfxGetMainWnd();
