#pragma once
// CRecordset: the result of a query, read forward one row at a time. Columns are either bound
// through DoFieldExchange or read as text with GetFieldValue.

#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/db/OdbcApi.h"

#include <functional>
#include <memory>
#include <vector>

class CDatabase;
class CFieldExchange;

class CRecordset : public CObject {
public:
    enum OpenType : UINT { dynaset, snapshot, forwardOnly, dynamic };
    enum OpenOptions : DWORD { none = 0, appendOnly = 0x0001, readOnly = 0x0004 };
    static constexpr UINT AFX_DB_USE_DEFAULT_TYPE = 0xFFFFFFFF;

    // Without a database the recordset opens its own with GetDefaultConnect.
    explicit CRecordset(CDatabase* database = nullptr);
    CRecordset(const CRecordset&) = delete;
    CRecordset& operator=(const CRecordset&) = delete;
    ~CRecordset() override;

    // Runs sql (GetDefaultSQL when null) and moves to the first row. Every type reads forward
    // only. True when the result can be read; a failure throws CDBException.
    BOOL Open(UINT openType = AFX_DB_USE_DEFAULT_TYPE, LPCTSTR sql = nullptr, DWORD options = none);
    virtual void Close();
    bool IsOpen() const { return m_hstmt != nullptr; }

    // Both are true for an empty result; IsEOF becomes true after the last row.
    bool IsBOF() const { return m_bBOF; }
    bool IsEOF() const { return m_bEOF; }
    void MoveNext();

    short GetODBCFieldCount() const { return m_nResultCols; }
    // Column index of the current row, counted from 0, as text; NULL reads as an empty text.
    // Columns must be read in ascending order, each once per row.
    void GetFieldValue(short index, CString& value);

    virtual CString GetDefaultConnect();
    virtual CString GetDefaultSQL();
    virtual void DoFieldExchange(CFieldExchange* fx);
    // Throws the error for rc, described by hstmt (the recordset's own statement when null).
    [[noreturn]] virtual void ThrowDBException(RETCODE rc, HSTMT hstmt = nullptr);

    CDatabase* m_pDatabase = nullptr;
    HSTMT m_hstmt = nullptr;
    // Bound columns, set by the binding pass of DoFieldExchange.
    int m_nFields = 0;

protected:
    // The steps of Open, for recordsets whose result comes from another call than a query.
    void PrepareStatement();
    void BindColumns();
    void FetchFirst();
    // When set, only the rows it accepts are shown; it sees the bound members of the row.
    std::function<bool()> m_rowFilter;

private:
    friend void RFX_Text(CFieldExchange*, LPCTSTR, CString&, int);
    struct BoundText;

    void fetch();
    void fixupBoundColumns();

    std::unique_ptr<CDatabase> m_ownDatabase;
    std::vector<std::unique_ptr<BoundText>> m_boundTexts;
    short m_nResultCols = 0;
    bool m_bBOF = true;
    bool m_bEOF = true;
};
