#include "editor/PropertySheetRunner.h"

#include "core/BrindleExtension.h"
#include "editor/GeneralPage.h"
#include "editor/StylePage.h"
#include "platform/ui/CPropertySheet.h"

namespace {

// The settings that travel between the object and the General page, one way before the sheet
// opens and back after OK: one list for both directions, so they cannot drift apart.
template <typename To, typename From>
void copyGeneralSettings(To& to, const From& from)
{
    to.m_nDataSource = from.m_nDataSource;
    to.m_strFileName = from.m_strFileName;
    to.m_strSeparator = from.m_strSeparator;
    to.m_strMySqlServer = from.m_strMySqlServer;
    to.m_strMySqlDatabase = from.m_strMySqlDatabase;
    to.m_strMySqlUsername = from.m_strMySqlUsername;
    to.m_strMySqlPassword = from.m_strMySqlPassword;
    to.m_strMySqlTable = from.m_strMySqlTable;
    to.m_strUrl = from.m_strUrl;
    to.m_strTable = from.m_strTable;
    to.m_strMySqlFilter = from.m_strMySqlFilter;
    to.m_strMonthNames = from.m_strMonthNames;
    to.m_nDisplayMode = from.m_nDisplayMode;
    to.m_arrEvents.Copy(from.m_arrEvents);
}

// The eighteen settings of the Style page, likewise.
template <typename To, typename From>
void copyStyleSettings(To& to, const From& from)
{
    to.m_strFontFamily = from.m_strFontFamily;
    to.m_nFontSize = from.m_nFontSize;
    to.m_nTitleFontSize = from.m_nTitleFontSize;
    to.m_nMonthFontSize = from.m_nMonthFontSize;
    to.m_nBadgeFontSize = from.m_nBadgeFontSize;
    to.m_crBorder = from.m_crBorder;
    to.m_nLeftBorderWidth = from.m_nLeftBorderWidth;
    to.m_nBorderWidth = from.m_nBorderWidth;
    to.m_nBorderRadius = from.m_nBorderRadius;
    to.m_crBackground = from.m_crBackground;
    to.m_crStripedBackground = from.m_crStripedBackground;
    to.m_crText = from.m_crText;
    to.m_crBadgeText = from.m_crBadgeText;
    to.m_crBadgeBackground = from.m_crBadgeBackground;
    to.m_nPaddingX = from.m_nPaddingX;
    to.m_nPaddingY = from.m_nPaddingY;
    to.m_nDateColumnWidth = from.m_nDateColumnWidth;
    to.m_nBreakpoint = from.m_nBreakpoint;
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

    // The site structure goes one way only, by pointer; nothing comes back through it.
    general.m_pSiteStructure = &settings.m_siteStructure;
    copyGeneralSettings(general, settings);
    copyStyleSettings(style, settings);
    if (sheet.DoModal() != IDOK) return;
    copyGeneralSettings(settings, general);
    copyStyleSettings(settings, style);
    settings.StoreBreakpointData();
}
