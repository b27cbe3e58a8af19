// The object's record in the host's project archive. The item order is a stored format: never
// change it.

#include "core/BrindleExtension.h"

#include "platform/archive/CArchive.h"

namespace {

constexpr LONG kArchiveVersion = 100;

void load(CArchive& ar, int& member)
{
    LONG v = 0;
    ar >> v;
    member = v;
}

void load(CArchive& ar, COLORREF& member)
{
    DWORD v = 0;
    ar >> v;
    member = v;
}

void load(CArchive& ar, CString& member) { ar >> member; }

void store(CArchive& ar, int member) { ar << static_cast<LONG>(member); }
void store(CArchive& ar, COLORREF member) { ar << static_cast<DWORD>(member); }
void store(CArchive& ar, const CString& member) { ar << member; }

std::uint64_t storedSize(int) { return 4; }
std::uint64_t storedSize(COLORREF) { return 4; }
std::uint64_t storedSize(const CString& member) { return CArchive::StoredSize(member); }

// Visits items 2 to 35 in record order.
template <typename Object, typename Fn>
void forEachScalarItem(Object& o, Fn&& fn)
{
    fn(o.m_nID);
    fn(o.m_nDataSource);
    fn(o.m_strFileName);
    fn(o.m_strSeparator);
    fn(o.m_strMySqlDatabase);
    fn(o.m_strMySqlPassword);
    fn(o.m_strMySqlServer);
    fn(o.m_strMySqlTable);
    fn(o.m_strMySqlUsername);
    fn(o.m_strUrl);
    fn(o.m_nFontSize);
    fn(o.m_strFontFamily);
    fn(o.m_strMonthNames);
    fn(o.m_crBorder);
    fn(o.m_nTitleFontSize);
    fn(o.m_nMonthFontSize);
    fn(o.m_nBadgeFontSize);
    fn(o.m_nReserved);
    fn(o.m_nBorderWidth);
    fn(o.m_nBorderRadius);
    fn(o.m_nLeftBorderWidth);
    fn(o.m_strTable);
    fn(o.m_strReserved);
    fn(o.m_strMySqlFilter);
    fn(o.m_nDisplayMode);
    fn(o.m_nBreakpoint);
    fn(o.m_crBackground);
    fn(o.m_crStripedBackground);
    fn(o.m_crBadgeText);
    fn(o.m_crBadgeBackground);
    fn(o.m_crText);
    fn(o.m_nPaddingX);
    fn(o.m_nPaddingY);
    fn(o.m_nDateColumnWidth);
}

}  // namespace

void CBrindleExtension::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The whole record in one reservation: a memory file then takes its room once, instead of
        // growing by copies of the event list.
        std::uint64_t bytes = 4 + m_arrEvents.StoredSize() + m_mapBreakpointData.StoredSize();
        forEachScalarItem(*this, [&bytes](const auto& member) { bytes += storedSize(member); });
        ar.ReserveForStore(bytes);
        ar << kArchiveVersion;
        forEachScalarItem(*this, [&ar](const auto& member) { store(ar, member); });
        m_arrEvents.Serialize(ar);
        m_mapBreakpointData.Serialize(ar);
        return;
    }

    // Every version is read with this one layout.
    LONG version = 0;
    ar >> version;
    forEachScalarItem(*this, [&ar](auto& member) { load(ar, member); });
    m_arrEvents.Serialize(ar);
    m_mapBreakpointData.Serialize(ar);
}
