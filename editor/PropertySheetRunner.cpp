#include "editor/PropertySheetRunner.h"

#include "core/BrindleExtension.h"
#include "editor/GeneralPage.h"
#include "editor/StylePage.h"
#include "platform/ui/CPropertySheet.h"

namespace {

void copyToPages(CBrindleExtension& settings, CGeneralPage& general, CStylePage& style)
{
    general.m_nDataSource = settings.m_nDataSource;
    general.m_pSiteStructure = &settings.m_siteStructure;
    general.m_strFileName = settings.m_strFileName;
    general.m_strSeparator = settings.m_strSeparator;
    general.m_strMySqlServer = settings.m_strMySqlServer;
    general.m_strMySqlDatabase = settings.m_strMySqlDatabase;
    general.m_strMySqlUsername = settings.m_strMySqlUsername;
    general.m_strMySqlPassword = settings.m_strMySqlPassword;
    general.m_strMySqlTable = settings.m_strMySqlTable;
    general.m_strUrl = settings.m_strUrl;
    general.m_strTable = settings.m_strTable;
    general.m_strMySqlFilter = settings.m_strMySqlFilter;
    general.m_strMonthNames = settings.m_strMonthNames;
    general.m_nDisplayMode = settings.m_nDisplayMode;
    general.m_arrEvents.Copy(settings.m_arrEvents);

    style.m_strFontFamily = settings.m_strFontFamily;
    style.m_nFontSize = settings.m_nFontSize;
    style.m_nTitleFontSize = settings.m_nTitleFontSize;
    style.m_nMonthFontSize = settings.m_nMonthFontSize;
    style.m_nBadgeFontSize = settings.m_nBadgeFontSize;
    style.m_crBorder = settings.m_crBorder;
    style.m_nLeftBorderWidth = settings.m_nLeftBorderWidth;
    style.m_nBorderWidth = settings.m_nBorderWidth;
    style.m_nBorderRadius = settings.m_nBorderRadius;
    style.m_crBackground = settings.m_crBackground;
    style.m_crStripedBackground = settings.m_crStripedBackground;
    style.m_crText = settings.m_crText;
    style.m_crBadgeText = settings.m_crBadgeText;
    style.m_crBadgeBackground = settings.m_crBadgeBackground;
    style.m_nPaddingX = settings.m_nPaddingX;
    style.m_nPaddingY = settings.m_nPaddingY;
    style.m_nDateColumnWidth = settings.m_nDateColumnWidth;
    style.m_nBreakpoint = settings.m_nBreakpoint;
}

void copyFromPages(CBrindleExtension& settings, const CGeneralPage& general, const CStylePage& style)
{
    settings.m_nDataSource = general.m_nDataSource;
    settings.m_strFileName = general.m_strFileName;
    settings.m_strSeparator = general.m_strSeparator;
    settings.m_strMySqlServer = general.m_strMySqlServer;
    settings.m_strMySqlDatabase = general.m_strMySqlDatabase;
    settings.m_strMySqlUsername = general.m_strMySqlUsername;
    settings.m_strMySqlPassword = general.m_strMySqlPassword;
    settings.m_strMySqlTable = general.m_strMySqlTable;
    settings.m_strUrl = general.m_strUrl;
    settings.m_strTable = general.m_strTable;
    settings.m_strMySqlFilter = general.m_strMySqlFilter;
    settings.m_strMonthNames = general.m_strMonthNames;
    settings.m_nDisplayMode = general.m_nDisplayMode;
    settings.m_arrEvents.Copy(general.m_arrEvents);

    settings.m_strFontFamily = style.m_strFontFamily;
    settings.m_nFontSize = style.m_nFontSize;
    settings.m_nTitleFontSize = style.m_nTitleFontSize;
    settings.m_nMonthFontSize = style.m_nMonthFontSize;
    settings.m_nBadgeFontSize = style.m_nBadgeFontSize;
    settings.m_crBorder = style.m_crBorder;
    settings.m_nLeftBorderWidth = style.m_nLeftBorderWidth;
    settings.m_nBorderWidth = style.m_nBorderWidth;
    settings.m_nBorderRadius = style.m_nBorderRadius;
    settings.m_crBackground = style.m_crBackground;
    settings.m_crStripedBackground = style.m_crStripedBackground;
    settings.m_crText = style.m_crText;
    settings.m_crBadgeText = style.m_crBadgeText;
    settings.m_crBadgeBackground = style.m_crBadgeBackground;
    settings.m_nPaddingX = style.m_nPaddingX;
    settings.m_nPaddingY = style.m_nPaddingY;
    settings.m_nDateColumnWidth = style.m_nDateColumnWidth;
    settings.m_nBreakpoint = style.m_nBreakpoint;
}

}  // namespace

void RunPropertySheet(CBrindleExtension& settings, HWND parent)
{
    CPropertySheet sheet(u"Docket", CWnd::FromHandle(parent), 0);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW | PSH_HASHELP;

    CGeneralPage general;
    CStylePage style;
    general.m_psp.dwFlags |= PSP_HASHELP;
    style.m_psp.dwFlags |= PSP_HASHELP;
    sheet.AddPage(&general);
    sheet.AddPage(&style);

    copyToPages(settings, general, style);
    if (sheet.DoModal() != IDOK) return;
    copyFromPages(settings, general, style);
    settings.StoreBreakpointData();
}
