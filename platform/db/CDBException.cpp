/*
 * Collects what the driver and driver manager report about a failed call into one exception.
 * AfxThrowDBException builds the text before it throws, while the handles are still open, so
 * handlers may free them and still show the message. The message and the state details grow
 * together, record by record.
 */
#include "platform/db/CDBException.h"

#include "platform/db/CDatabase.h"

namespace {

// The vendor prefixes of a message, "[unixODBC][Driver Manager]", name where it came from.
CString originOf(const std::string& message)
{
    // end moves past one closed bracket group at a time: "[unixODBC][Driver Manager]No driver"
    // takes it to 10, then 26, and the first 26 bytes are returned. An unclosed bracket ends the
    // prefix before it.
    std::size_t end = 0;
    while (end < message.size() && message[end] == '[') {
        const std::size_t close = message.find(']', end);
        if (close == std::string::npos)
            break;
        end = close + 1;
    }
    return CString::FromUtf8(std::string_view(message).substr(0, end));
}

CString textForReturnCode(RETCODE retCode)
{
    switch (retCode) {
    case odbc::kInvalidHandle: return u"The database call was made on an invalid handle.";
    case odbc::kNeedData: return u"The database call is waiting for data that was never supplied.";
    case odbc::kStillExecuting: return u"The database call is still executing.";
    case odbc::kNoData: return u"The database call returned no data.";
    default: return u"The database call failed and the driver gave no reason.";
    }
}

}  // namespace

void CDBException::BuildErrorString(const CDatabase* database, HSTMT hstmt)
{
    m_strError.Empty();
    m_strStateNativeOrigin.Empty();
    // Without a database both handles are null, leaving only hstmt to ask.
    const HENV env = database ? database->m_henv : nullptr;
    const HDBC dbc = database ? database->m_hdbc : nullptr;
    for (const odbc::Diagnostic& record : odbc::Diagnostics(env, dbc, hstmt)) {
        if (!m_strError.IsEmpty()) {
            m_strError += u'\n';
            m_strStateNativeOrigin += u'\n';
        }
        // Some drivers end their text with a line break of their own.
        CString message = CString::FromUtf8(record.message);
        message.TrimRight();
        m_strError += message;
        CString detail;
        detail.Format(u"State:%s,Native:%d,Origin:%s", CString::FromUtf8(record.state),
                      record.nativeError, originOf(record.message));
        m_strStateNativeOrigin += detail;
    }
    // No record gave any text, so the return code alone has to supply the message.
    if (m_strError.IsEmpty())
        m_strError = textForReturnCode(m_nRetCode);
}

void AfxThrowDBException(RETCODE retCode, const CDatabase* database, HSTMT hstmt)
{
    CDBException error(retCode);
    error.BuildErrorString(database, hstmt);
    throw error;
}
