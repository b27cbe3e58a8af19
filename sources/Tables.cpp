#include "sources/Tables.h"

#include "platform/db/CFieldExchange.h"

#include <string>

namespace {

// "'TABLE', 'VIEW'" as its items without blanks and quotes.
std::vector<CString> typeList(const CString& types)
{
    std::vector<CString> items;
    int start = 0;
    for (;;) {
        const int comma = types.Find(u',', start);
        CString item = comma < 0 ? types.Mid(start) : types.Mid(start, comma - start);
        item.Trim();
        item.Trim(u'\'');
        if (!item.IsEmpty())
            items.push_back(item);
        if (comma < 0)
            return items;
        start = comma + 1;
    }
}

// The catalog call takes each restriction as 8-bit text, a null pointer when empty.
const char* restriction(const std::string& text)
{
    return text.empty() ? nullptr : text.c_str();
}

}  // namespace

CTables::CTables(CDatabase* database) : CRecordset(database) {}

CTables::~CTables() = default;

CString CTables::GetDefaultConnect() { return u"ODBC;"; }

CString CTables::GetDefaultSQL() { return u"!"; }

void CTables::DoFieldExchange(CFieldExchange* fx)
{
    fx->SetFieldType(CFieldExchange::outputColumn);
    RFX_Text(fx, u"table_qualifier", m_strTableQualifier);
    RFX_Text(fx, u"table_owner", m_strTableOwner);
    RFX_Text(fx, u"table_name", m_strTableName);
    RFX_Text(fx, u"table_type", m_strTableType);
    RFX_Text(fx, u"remarks", m_strRemarks);
}

void CTables::ThrowDBException(RETCODE rc, HSTMT hstmt)
{
    CRecordset::ThrowDBException(rc, hstmt ? hstmt : m_hstmt);
}

BOOL CTables::Open(UINT /*openType*/, LPCTSTR /*sql*/, DWORD /*options*/)
{
    Close();
    try {
        PrepareStatement();
        const std::string qualifier = m_strQualifierParam.ToUtf8();
        const std::string owner = m_strOwnerParam.ToUtf8();
        const std::string name = m_strNameParam.ToUtf8();
        const std::string type = m_strTypeParam.ToUtf8();
        RETCODE rc = odbc::kStillExecuting;
        while (rc == odbc::kStillExecuting)
            rc = odbc::Tables(m_hstmt, restriction(qualifier), restriction(owner), restriction(name),
                              restriction(type));
        if (!odbc::Succeeded(rc))
            ThrowDBException(rc);
        // Some drivers ignore the restrictions and list system tables and views as well; the rows
        // are held to the types asked for here.
        m_wantedTypes = typeList(m_strTypeParam);
        m_rowFilter = [this] { return typeWanted(); };
        BindColumns();
        FetchFirst();
    } catch (...) {
        Close();
        throw;
    }
    return TRUE;
}

bool CTables::typeWanted() const
{
    if (m_wantedTypes.empty())
        return true;
    for (const CString& type : m_wantedTypes)
        if (type.CompareNoCase(m_strTableType) == 0)
            return true;
    return false;
}
