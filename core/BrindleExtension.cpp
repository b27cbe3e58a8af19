/*
 * Fills an event-list object with its default settings and answers the host's calls on it. Editing
 * goes to the property sheet, and the header markup and stylesheet go to generators; each receives
 * this object itself, so the settings are its shared state. Many other operations answer with a
 * constant or an empty value, or ignore what they are given.
 */
#include "core/BrindleExtension.h"

#include "editor/PropertySheetRunner.h"
#include "output/ScriptGenerator.h"
#include "output/StylesheetGenerator.h"

namespace {

// Fields are separated by bars: title, date, time, date, time, a colour, an unused place and the
// text. Empty fields keep their bars so that the text stays in eighth place.
const char16_t* const kSampleEvents[] = {
    u"FIRST EVENT|2023-02-01|12:30 PM|2023-02-28|2:00 PM|||Lorem ipsum dolsit amet, consectetur "
    u"adipiscing elit, sed do eiusmod tempor incididunt ut labore et dolore magna aliqua.",
    u"SECOND EVENT|2023-02-12|2:30 PM|2023-02-01|4:00 PM|||Lorem ipsum dolsit amet, consectetur "
    u"adipiscing elit, sed do eiusmod tempor incididunt ut labore et dolore magna aliqua.",
    u"THIRD EVENT|2023-02-27|2:30 PM|2023-02-01|4:00 PM|#FF0000||Lorem ipsum dolsit amet, consectetur "
    u"adipiscing elit, sed do eiusmod tempor incididunt ut labore et dolore magna aliqua.",
};

}  // namespace

CBrindleExtension::CBrindleExtension()
{
    // Set before SetDefaults, which stores the font size under this key: a new object maps "-1" to
    // "10".
    m_nCurrentBreakpoint = -1;
    SetDefaults();
}

CBrindleExtension::~CBrindleExtension() = default;

void CBrindleExtension::SetDefaults()
{
    m_nID = 0;
    m_nFontSize = 10;
    m_strFontFamily = u"Arial";
    m_nTitleFontSize = 20;
    m_nMonthFontSize = 24;
    m_nBadgeFontSize = 40;

    m_crBorder = 0xEBEBEB;
    m_nReserved = 0;
    m_nBorderWidth = 1;
    m_nBorderRadius = 0;

    // With this source the events come from the internal list, so the samples added below are what
    // a new object holds.
    m_nDataSource = kSourceNone;
    m_strSeparator = u";";

    m_nBreakpoint = 768;
    m_strMonthNames = u"JAN,FEB,MAR,APR,MAY,JUN,JUL,AUG,SEP,OCT,NOV,DEC";

    m_crText = 0x000000;
    m_crBackground = 0xFFFFFF;
    m_crBadgeText = 0xFFFFFF;
    // A COLORREF keeps red in its lowest byte, so this is red 6C, green 75, blue 7D.
    m_crBadgeBackground = 0x7D756C;
    m_crStripedBackground = 0xEFEFEF;

    m_nLeftBorderWidth = 4;
    m_nDateColumnWidth = 16;
    m_nPaddingX = 10;
    m_nPaddingY = 10;
    m_nDisplayMode = 1;

    // Appended, not replaced: a second call adds the samples again.
    for (const char16_t* sample : kSampleEvents)
        m_arrEvents.SetAtGrow(m_arrEvents.GetSize(), sample);

    // Must follow the font size assignment above. Only the current breakpoint's entry is written;
    // entries for others stay.
    StoreBreakpointData();
}

int CBrindleExtension::GetVersion() { return 10; }

void CBrindleExtension::Properties(HWND hParent) { RunPropertySheet(*this, hParent); }

// The $ID$ marker is returned as it stands, and no events are part of this markup.
CString CBrindleExtension::GetHtml(LPCWSTR) { return u"<div id=\"$ID$\">\r\n</div>\r\n"; }

CString CBrindleExtension::GetHeaderHtml() { return GenerateHeaderHtml(*this); }

CString CBrindleExtension::GetCSS() { return GenerateStylesheet(*this); }

int CBrindleExtension::CopyFiles(LPCWSTR, LPCWSTR) { return 1; }

// Copies the rectangle, so the pointer is needed only during the call, but it must not be null.
void CBrindleExtension::Move(RECT* pRect) { m_rcPosition = *pRect; }

int CBrindleExtension::UseDIV() { return 1; }

void CBrindleExtension::GetMinimumSize(int& width, int& height)
{
    width = 100;
    height = 100;
}

CString CBrindleExtension::GetBkColor() { return {}; }
CString CBrindleExtension::GetBeginOfBodyHTML() { return {}; }
CString CBrindleExtension::GetEndOfBodyHTML() { return {}; }
// Leaves the caller's array untouched.
void CBrindleExtension::IncludeResource(CStringArray&) {}

void CBrindleExtension::SetSiteStructure(LPCWSTR text) { m_siteStructure.Parse(text); }

void CBrindleExtension::SetID(int id) { m_nID = id; }

int CBrindleExtension::IncludePngFix() { return 0; }
// The count of 0 agrees with the two accessors below: reading gives an empty string for any index,
// and writing is dropped.
int CBrindleExtension::GetURLCount() { return 0; }
CString CBrindleExtension::GetURL(int) { return {}; }
void CBrindleExtension::SetURL(int, LPCWSTR) {}
CString CBrindleExtension::GetBkImage() { return {}; }
CString CBrindleExtension::GetDocumentReadyScript() { return {}; }
void CBrindleExtension::SetUniqueName(LPCWSTR) {}
CString CBrindleExtension::GetTheme() { return {}; }
void CBrindleExtension::SetRootFolder(LPCWSTR) {}
void CBrindleExtension::SetSharedFolder(LPCWSTR) {}
void CBrindleExtension::SetStyleSheet(LPCWSTR) {}
CString CBrindleExtension::GetStartofPageHTML() { return {}; }
// Stays empty whatever SetUniqueName was given, since that call keeps nothing.
CString CBrindleExtension::GetUniqueName() { return {}; }

int CBrindleExtension::GetDisplayMode() { return m_nDisplayMode; }
