#pragma once
// CTables: the catalog of a database's tables, a recordset over the ODBC call SQLTables.

#include "platform/db/CRecordset.h"

class CTables : public CRecordset {
public:
    explicit CTables(CDatabase* database);
    ~CTables() override;

    CString GetDefaultConnect() override;
    CString GetDefaultSQL() override;
    void DoFieldExchange(CFieldExchange* fx) override;
    [[noreturn]] void ThrowDBException(RETCODE rc, HSTMT hstmt = nullptr) override;

    // Runs the catalog call with the four parameters below and moves to the first row; forward
    // only, whatever the type asked for. A failure closes the recordset and throws CDBException.
    BOOL Open(UINT openType = forwardOnly, LPCTSTR sql = nullptr, DWORD options = none);

    // The columns of the current row.
    CString m_strTableQualifier;
    CString m_strTableOwner;
    CString m_strTableName;
    CString m_strTableType;
    CString m_strRemarks;

    // Restrictions of the catalog call; an empty one restricts nothing. The type is a list such as
    // "'TABLE','VIEW'".
    CString m_strQualifierParam;
    CString m_strOwnerParam;
    CString m_strNameParam;
    CString m_strTypeParam;

private:
    bool typeWanted() const;

    std::vector<CString> m_wantedTypes;
};
