#pragma once
// CBrindleExtension: one event-list object on a page. It is both the host's handle on the
// extension (the virtual operations below, in the fixed slot order the host relies on) and the
// settings record that the property sheet edits, the archive stores and page generation reads.

#include "core/SiteStructure.h"
#include "platform/base/CMapStringToString.h"
#include "platform/base/CString.h"
#include "platform/base/CStringArray.h"
#include "platform/system/WinDef.h"

class CArchive;

// Where the events come from: the index of the General page's source list.
enum DataSource : int {
    kSourceCsvLocal = 0,
    kSourceCsvOnline = 1,
    kSourceMySqlOnline = 2,
    kSourceAccessLocal = 3,
    kSourceJsonOnline = 4,
    kSourceNone = 5,  // the internal list m_arrEvents
};

class CBrindleExtension {
public:
    CBrindleExtension();

    // The operation table. The host declares the same table on its side: never reorder.
    virtual ~CBrindleExtension();                                      // 0
    virtual int GetVersion();                                          // 1
    virtual void Draw(HDC hDC, RECT* pRect);                           // 2
    virtual void Properties(HWND hParent);                             // 3
    virtual CString GetHtml(LPCWSTR text);                             // 4
    virtual CString GetHeaderHtml();                                   // 5
    virtual int CopyFiles(LPCWSTR from, LPCWSTR to);                   // 6
    virtual void Move(RECT* pRect);                                    // 7
    virtual void Serialize(CArchive& ar);                              // 8
    virtual int UseDIV();                                              // 9
    virtual void GetMinimumSize(int& width, int& height);              // 10
    virtual CString GetBkColor();                                      // 11
    virtual CString GetBeginOfBodyHTML();                              // 12
    virtual CString GetEndOfBodyHTML();                                // 13
    virtual void IncludeResource(CStringArray& resources);             // 14
    virtual void SetSiteStructure(LPCWSTR text);                       // 15
    virtual void SetID(int id);                                        // 16
    virtual int IncludePngFix();                                       // 17
    virtual int GetURLCount();                                         // 18
    virtual CString GetURL(int index);                                 // 19
    virtual void SetURL(int index, LPCWSTR url);                       // 20
    virtual CString GetBkImage();                                      // 21
    virtual int GetAssetCount();                                       // 22
    virtual CString GetAssetFileName(int index);                       // 23
    virtual void SetAssetFileName(int index, LPCWSTR fileName);        // 24
    virtual CString GetDocumentReadyScript();                          // 25
    virtual void SetUniqueName(LPCWSTR name);                          // 26
    virtual CString GetTheme();                                        // 27
    virtual void SetPublishFolders(CStringArray& folders);             // 28
    virtual void SetRootFolder(LPCWSTR folder);                        // 29
    virtual void SetSharedFolder(LPCWSTR folder);                      // 30
    virtual void SetStyleSheet(LPCWSTR styleSheet);                    // 31
    virtual CString GetStartofPageHTML();                              // 32
    virtual CString GetUniqueName();                                   // 33
    virtual CString GetCSS();                                          // 34
    virtual void IncludeFonts(CStringArray& fonts);                    // 35
    virtual int GetDisplayMode();                                      // 36
    virtual void LoadBreakpointData(int breakpoint, int unused);       // 37
    virtual CString GetBreakPointCSS(int a, int b, int c, int d);      // 38

    // Public operations outside the table.
    void SetDefaults();
    void StoreBreakpointData();
    CString GetPublishSubFolder(LPCWSTR filePath);
    CString PrepareImagesFolder(LPCWSTR rootFolder, LPCWSTR filePath);

    // The settings record, in declaration order.
    RECT m_rcPosition;
    int m_nID = 0;
    CSiteStructure m_siteStructure;
    CString m_strFontFamily;
    int m_nFontSize = 0;
    int m_nTitleFontSize = 0;
    int m_nMonthFontSize = 0;
    int m_nBadgeFontSize = 0;
    CString m_strMonthNames;
    int m_nLeftBorderWidth = 0;
    COLORREF m_crBorder = 0;
    int m_nReserved = 0;
    int m_nBorderWidth = 0;
    int m_nBorderRadius = 0;
    int m_nDataSource = kSourceNone;
    CString m_strFileName;
    CString m_strSeparator;
    CString m_strMySqlDatabase;
    CString m_strMySqlPassword;
    CString m_strMySqlServer;
    CString m_strMySqlTable;
    CString m_strMySqlUsername;
    CString m_strUrl;
    CString m_strTable;
    CString m_strReserved;
    CString m_strMySqlFilter;
    int m_nDisplayMode = 0;
    COLORREF m_crBackground = 0;
    COLORREF m_crStripedBackground = 0;
    COLORREF m_crText = 0;
    COLORREF m_crBadgeText = 0;
    COLORREF m_crBadgeBackground = 0;
    int m_nPaddingX = 0;
    int m_nPaddingY = 0;
    int m_nDateColumnWidth = 0;
    int m_nBreakpoint = 0;
    CStringArray m_arrEvents;
    CStringArray m_arrPublishFolders;
    int m_nCurrentBreakpoint = -1;
    CMapStringToString m_mapBreakpointData{10};
};

// The module functions, looked up by name by the host.
extern "C" {
CBrindleExtension* CreateExtensionObject();
void DeleteExtensionObject(CBrindleExtension* object);
HBITMAP GetToolbarBitmap();
int GetToolbarText(LPWSTR buffer, UINT capacity);
int GetDescription(LPWSTR buffer, UINT capacity);
}

// The module's own instance handle, recorded when the module was loaded.
HINSTANCE GetExtensionModuleHandle();
