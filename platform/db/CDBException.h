#pragma once
// CDBException: a failed database call, with the driver's own text.

#include "platform/base/Exceptions.h"
#include "platform/db/OdbcApi.h"

class CDatabase;

class CDBException : public CException {
public:
    explicit CDBException(RETCODE retCode = odbc::kError) : m_nRetCode(retCode) {}
    CDBException(RETCODE retCode, CString error, CString stateNativeOrigin = {})
        : m_nRetCode(retCode), m_strError(std::move(error)), m_strStateNativeOrigin(std::move(stateNativeOrigin)) {}

    CString GetErrorMessage() const override { return m_strError; }

    // Fills m_strError and m_strStateNativeOrigin from the diagnostics of the most specific handle
    // given (statement, else the database's connection, else its environment).
    void BuildErrorString(const CDatabase* database, HSTMT hstmt);

    RETCODE m_nRetCode = odbc::kError;
    // One line per diagnostic record; never empty once built.
    CString m_strError;
    // "State:S1000,Native:1,Origin:[...]" per record, as the diagnostics report them.
    CString m_strStateNativeOrigin;
};

// Throws the error that retCode stands for, described by the handles' diagnostics.
[[noreturn]] void AfxThrowDBException(RETCODE retCode, const CDatabase* database, HSTMT hstmt);
