#pragma once
// CDatabase: one ODBC connection, opened from a connection string.

#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/db/OdbcApi.h"

class CDatabase : public CObject {
public:
    enum DbOpenOptions : DWORD {
        openExclusive = 0x0001,
        openReadOnly = 0x0002,
        useCursorLib = 0x0004,
        noOdbcDialog = 0x0008,
        forceOdbcDialog = 0x0010,
    };

    CDatabase() = default;
    CDatabase(const CDatabase&) = delete;
    CDatabase& operator=(const CDatabase&) = delete;
    ~CDatabase() override;

    // Connects with a driver connection string ("ODBC;" in front is allowed). True when connected,
    // false when the author cancelled the driver's prompt; any other failure throws CDBException.
    // For a file database the file is checked first, since some drivers say nothing about a file
    // they cannot use.
    virtual BOOL OpenEx(LPCTSTR connect, DWORD options = 0);
    virtual void Close();

    bool IsOpen() const { return m_hdbc != nullptr && m_bConnected; }
    // The connection string the database was opened with.
    const CString& GetConnect() const { return m_strConnect; }

    HENV m_henv = nullptr;
    HDBC m_hdbc = nullptr;

private:
    void checkDatabaseFile() const;

    bool m_bConnected = false;
    CString m_strConnect;
};
