#pragma once
// CFileDialog: the open and save dialogs. The filter is written in the framework's form,
// "Description|patterns|Description|patterns||", patterns separated by ';'.

#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/system/WinDef.h"

#include <utility>
#include <vector>

class CWnd;

inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOVALIDATE = 0x00000100;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;

struct OPENFILENAME {
    DWORD Flags = 0;
    LPCWSTR lpstrTitle = nullptr;
    LPCWSTR lpstrInitialDir = nullptr;
    DWORD nFilterIndex = 1;  // counts from 1
};

class CFileDialog : public CObject {
public:
    explicit CFileDialog(BOOL openFileDialog, LPCWSTR defaultExt = nullptr, LPCWSTR fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCWSTR filter = nullptr,
                         CWnd* parent = nullptr);

    // IDOK when a file was chosen, IDCANCEL otherwise.
    virtual INT_PTR DoModal();

    // The full path chosen, with the default extension added to a name that has none.
    CString GetPathName() const { return m_strPath; }
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;

    static std::vector<std::pair<CString, CString>> ParseFilter(LPCWSTR filter);

    OPENFILENAME m_ofn;

private:
    BOOL m_bOpen = TRUE;
    CString m_strDefExt;
    CString m_strFileName;
    CString m_strFilter;
    CWnd* m_pParentWnd = nullptr;
    CString m_strPath;
};
