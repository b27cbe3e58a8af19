/*
 * Runs a query and walks its result forward, copying bound columns into the recordset's members
 * row by row. Open prepares a statement, executes it, binds the columns and fetches the first row,
 * in that order; MoveNext then repeats the fetch. Binding hands the driver addresses inside
 * m_boundTexts, so those buffers must outlive the statement's use of them. A failure at any step
 * of Open closes the recordset again before the error goes on.
 */
#include "platform/db/CRecordset.h"

#include "platform/db/CDBException.h"
#include "platform/db/CDatabase.h"
#include "platform/db/CFieldExchange.h"

#include <cstring>
#include <string>

// The driver keeps pointers to buffer and indicator between fetches. Each BoundText is therefore
// held by its own unique_ptr, so its address stays put when the vector grows, and buffer must not
// be resized once bound.
struct CRecordset::BoundText {
    CString* value = nullptr;
    std::string buffer;
    long indicator = 0;
};

CRecordset::CRecordset(CDatabase* database) : m_pDatabase(database) {}

CRecordset::~CRecordset()
{
    Close();
}

BOOL CRecordset::Open(UINT /*openType*/, LPCTSTR sql, DWORD /*options*/)
{
    Close();
    try {
        PrepareStatement();
        const CString text = sql ? CString(sql) : GetDefaultSQL();
        const RETCODE rc = odbc::ExecDirect(m_hstmt, text.ToUtf8());
        if (!odbc::Succeeded(rc))
            ThrowDBException(rc);
        BindColumns();
        FetchFirst();
    } catch (...) {
        // The error already carries its text, so freeing the statement here loses nothing.
        Close();
        throw;
    }
    return TRUE;
}

void CRecordset::PrepareStatement()
{
    if (!m_pDatabase) {
        m_ownDatabase = std::make_unique<CDatabase>();
        m_pDatabase = m_ownDatabase.get();
    }
    // A database passed in by the caller is opened here too if it is still closed, and Close
    // leaves it open afterwards.
    if (!m_pDatabase->IsOpen() && !m_pDatabase->OpenEx(GetDefaultConnect()))
        throw CDBException(odbc::kNoData, u"The connection was cancelled.");
    m_hstmt = odbc::AllocStatement(m_pDatabase->m_hdbc);
    if (!m_hstmt)
        AfxThrowDBException(odbc::kError, m_pDatabase, nullptr);
}

void CRecordset::BindColumns()
{
    short count = 0;
    const RETCODE rc = odbc::NumResultCols(m_hstmt, count);
    if (!odbc::Succeeded(rc))
        ThrowDBException(rc);
    m_nResultCols = count;
    m_boundTexts.clear();
    CFieldExchange fx(CFieldExchange::BindFieldToColumn, this);
    // Each RFX_Text call made in here binds one column and adds one entry to m_boundTexts, which
    // is how m_nFields gets its value.
    DoFieldExchange(&fx);
    m_nFields = static_cast<int>(m_boundTexts.size());
}

void CRecordset::FetchFirst()
{
    m_bBOF = false;
    m_bEOF = false;
    fetch();
    // fetch sets m_bEOF if no row exists or the filter accepts none, and only then is the result
    // empty. MoveNext leaves m_bBOF alone.
    m_bBOF = m_bEOF;
}

void CRecordset::MoveNext()
{
    // Close sets m_bEOF as well, so a closed recordset stops here instead of fetching on a null
    // statement.
    if (m_bEOF)
        throw CDBException(odbc::kNoData, u"Attempt to scroll past end or before beginning of data.");
    fetch();
}

void CRecordset::fetch()
{
    for (;;) {
        const RETCODE rc = odbc::Fetch(m_hstmt);
        if (rc == odbc::kNoData) {
            // The bound members are not cleared at the end; they keep the values of the last row
            // fetched, even one the filter refused.
            m_bEOF = true;
            return;
        }
        if (!odbc::Succeeded(rc))
            ThrowDBException(rc);
        // Must run before the filter, which would otherwise judge the previous row's values.
        fixupBoundColumns();
        if (!m_rowFilter || m_rowFilter())
            return;
    }
}

void CRecordset::fixupBoundColumns()
{
    for (const auto& bound : m_boundTexts) {
        if (bound->indicator == odbc::kNullData) {
            bound->value->Empty();
            continue;
        }
        // The driver writes at most the buffer less its terminating zero.
        std::size_t length = bound->buffer.size() - 1;
        // The indicator gives the full length of the value, which may exceed what fitted. With
        // maxLength 10 the buffer has 41 bytes and length starts at 40: an indicator of 7 gives 7,
        // one of 60 leaves 40.
        if (bound->indicator >= 0 && static_cast<std::size_t>(bound->indicator) < length)
            length = static_cast<std::size_t>(bound->indicator);
        *bound->value = CString::FromUtf8(std::string_view(bound->buffer.data(), length));
    }
}

void CRecordset::GetFieldValue(short index, CString& value)
{
    if (!m_hstmt || m_bEOF)
        throw CDBException(odbc::kError, u"No current record.");
    if (index < 0 || index >= m_nResultCols)
        throw CDBException(odbc::kError, u"Invalid field index.");

    // A value longer than the buffer comes in pieces; each piece after the first continues where
    // the last one stopped. Stop as soon as a piece brings nothing, whatever the driver claims.
    std::string bytes;
    char buffer[4096];
    for (;;) {
        long indicator = 0;
        const RETCODE rc = odbc::GetTextData(m_hstmt, index + 1, buffer, sizeof buffer, indicator);
        if (rc == odbc::kNoData)
            break;  // the whole value has been read; on the first piece, the value is empty
        if (!odbc::Succeeded(rc))
            ThrowDBException(rc);
        if (indicator == odbc::kNullData)
            break;
        // A value of 10000 bytes arrives as 4095, 4095 and 1810 bytes, since each full piece gives
        // up one byte to the terminating zero.
        std::size_t piece = sizeof buffer - 1;
        if (indicator >= 0 && static_cast<std::size_t>(indicator) < piece)
            piece = static_cast<std::size_t>(indicator);
        if (const void* zero = std::memchr(buffer, '\0', piece))
            piece = static_cast<std::size_t>(static_cast<const char*>(zero) - buffer);
        bytes.append(buffer, piece);
        if (rc == odbc::kSuccess || piece == 0)
            break;
    }
    // Converted only once joined, because a piece may end in the middle of a UTF-8 character. If a
    // read throws, the caller's value is unchanged.
    value = CString::FromUtf8(bytes);
}

void CRecordset::Close()
{
    // The statement goes first: it holds addresses in m_boundTexts and belongs to the connection
    // that m_ownDatabase may close below.
    if (m_hstmt) {
        odbc::CloseCursor(m_hstmt);
        odbc::FreeStatement(m_hstmt);
    }
    m_hstmt = nullptr;
    m_boundTexts.clear();
    m_nFields = 0;
    m_nResultCols = 0;
    m_bBOF = true;
    m_bEOF = true;
    if (m_ownDatabase) {
        m_ownDatabase.reset();
        // The pointer would dangle otherwise; null also makes the next Open create a new database.
        m_pDatabase = nullptr;
    }
}

CString CRecordset::GetDefaultConnect() { return u"ODBC;"; }

CString CRecordset::GetDefaultSQL() { return {}; }

void CRecordset::DoFieldExchange(CFieldExchange* /*fx*/) {}

void CRecordset::ThrowDBException(RETCODE rc, HSTMT hstmt)
{
    AfxThrowDBException(rc, m_pDatabase, hstmt ? hstmt : m_hstmt);
}

void RFX_Text(CFieldExchange* fx, LPCTSTR /*name*/, CString& value, int maxLength)
{
    CRecordset* const rs = fx->m_prs;
    // Counted in either operation, so column numbers follow the order of the calls.
    const int column = fx->m_nColumn++;
    if (fx->m_nOperation != CFieldExchange::BindFieldToColumn)
        return;
    auto bound = std::make_unique<CRecordset::BoundText>();
    bound->value = &value;
    // Room for maxLength characters in UTF-8 and the terminating zero.
    bound->buffer.assign(static_cast<std::size_t>(maxLength > 0 ? maxLength : 1) * 4 + 1, '\0');
    const RETCODE rc = odbc::BindTextColumn(rs->m_hstmt, column, bound->buffer.data(),
                                            static_cast<long>(bound->buffer.size()), &bound->indicator);
    if (!odbc::Succeeded(rc))
        rs->ThrowDBException(rc);
    rs->m_boundTexts.push_back(std::move(bound));
}
