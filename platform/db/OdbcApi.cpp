/*
 * Wraps the ODBC C API in functions that take plain strings and opaque handles. Handles form a
 * chain: an environment gives connections, and a connection gives statements. They are freed in
 * the reverse order, with Disconnect before FreeConnection. Nothing here throws on an ODBC
 * failure: allocators return null and most other calls pass the return code through, so callers
 * turn to Diagnostics for the details.
 */
#include "platform/db/OdbcApi.h"

#include <sql.h>
#include <sqlext.h>

// BindTextColumn hands the caller's long pointer straight to the driver, so a different width
// would make the driver write past it or fill only part of it.
static_assert(sizeof(SQLLEN) == sizeof(long), "length indicators are passed as long");

namespace odbc {

namespace {

// ODBC declares its input text as non-const. The pointer is valid only while s lives unchanged,
// and SQL_NTS makes the text end at the first zero byte.
SQLCHAR* text(const std::string& s)
{
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.c_str()));
}

SQLCHAR* optionalText(const char* s)
{
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s));
}

}  // namespace

HENV AllocEnvironment()
{
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return nullptr;
    // The version has to be set before a connection is allocated from the environment; the driver
    // manager refuses SQL_HANDLE_DBC otherwise.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    return env;
}

void FreeEnvironment(HENV env)
{
    if (env)
        SQLFreeHandle(SQL_HANDLE_ENV, env);
}

HDBC AllocConnection(HENV env)
{
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!env || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc)))
        return nullptr;
    return dbc;
}

void FreeConnection(HDBC dbc)
{
    if (dbc)
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
}

HSTMT AllocStatement(HDBC dbc)
{
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (!dbc || !SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt)))
        return nullptr;
    return stmt;
}

void FreeStatement(HSTMT stmt)
{
    if (stmt)
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
}

RETCODE DriverConnect(HDBC dbc, const std::string& connect)
{
    // The driver writes the completed connection string here and it is dropped; a longer one is
    // cut, which yields kSuccessWithInfo rather than an error.
    SQLCHAR completed[1024];
    SQLSMALLINT length = 0;
    return SQLDriverConnect(dbc, nullptr, text(connect), SQL_NTS, completed, sizeof completed, &length,
                            SQL_DRIVER_NOPROMPT);
}

RETCODE Disconnect(HDBC dbc) { return SQLDisconnect(dbc); }

std::vector<std::string> Drivers(HENV env)
{
    std::vector<std::string> names;
    SQLCHAR name[512];
    SQLCHAR attributes[2048];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT attributesLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    // Ends on SQL_NO_DATA as well as on an error, so a null environment gives an empty list.
    while (SQL_SUCCEEDED(SQLDrivers(env, direction, name, sizeof name, &nameLength, attributes,
                                    sizeof attributes, &attributesLength))) {
        names.emplace_back(reinterpret_cast<const char*>(name));
        direction = SQL_FETCH_NEXT;
    }
    return names;
}

// An UPDATE or DELETE that matches no row can return kNoData, which Succeeded() does not count as
// success.
RETCODE ExecDirect(HSTMT stmt, const std::string& sql) { return SQLExecDirect(stmt, text(sql), SQL_NTS); }

RETCODE Tables(HSTMT stmt, const char* qualifier, const char* owner, const char* name, const char* type)
{
    return SQLTables(stmt, optionalText(qualifier), SQL_NTS, optionalText(owner), SQL_NTS,
                     optionalText(name), SQL_NTS, optionalText(type), SQL_NTS);
}

RETCODE NumResultCols(HSTMT stmt, short& count) { return SQLNumResultCols(stmt, &count); }

RETCODE Fetch(HSTMT stmt) { return SQLFetch(stmt); }

// SQL_CLOSE discards pending rows but keeps the statement and its column bindings, and is no error
// when no cursor is open.
RETCODE CloseCursor(HSTMT stmt) { return SQLFreeStmt(stmt, SQL_CLOSE); }

// The driver keeps both pointers and writes through them on each later Fetch, so buffer and
// indicator must outlive the binding.
RETCODE BindTextColumn(HSTMT stmt, int column, char* buffer, long size, long* indicator)
{
    return SQLBindCol(stmt, static_cast<SQLUSMALLINT>(column), SQL_C_CHAR, buffer, size, indicator);
}

// Repeated calls on one column return a long value in pieces. With size 8, a 10-byte value gives 7
// bytes plus terminator and indicator 10, then 3 bytes and indicator 3.
RETCODE GetTextData(HSTMT stmt, int column, char* buffer, long size, long& indicator)
{
    SQLLEN length = 0;
    const RETCODE rc = SQLGetData(stmt, static_cast<SQLUSMALLINT>(column), SQL_C_CHAR, buffer, size, &length);
    indicator = length;
    return rc;
}

std::vector<Diagnostic> Diagnostics(HENV env, HDBC dbc, HSTMT stmt)
{
    SQLSMALLINT type = SQL_HANDLE_STMT;
    SQLHANDLE handle = stmt;
    // A failed call leaves its records on the handle it used, so the statement wins over the
    // connection, and that over the environment.
    if (!stmt) {
        type = dbc ? SQL_HANDLE_DBC : SQL_HANDLE_ENV;
        handle = dbc ? dbc : env;
    }
    std::vector<Diagnostic> records;
    if (!handle)
        return records;
    // Record numbers start at 1; the loop stops at the first number without a record. The next
    // ODBC call on the handle may clear them, so read them straight after the failure.
    for (SQLSMALLINT i = 1;; ++i) {
        SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[SQL_MAX_MESSAGE_LENGTH + 1] = {};
        SQLSMALLINT length = 0;
        if (!SQL_SUCCEEDED(SQLGetDiagRec(type, handle, i, state, &native, message, sizeof message, &length)))
            break;
        records.push_back({reinterpret_cast<const char*>(state), static_cast<long>(native),
                           reinterpret_cast<const char*>(message)});
    }
    return records;
}

}  // namespace odbc
