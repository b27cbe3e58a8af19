#pragma once
// The ODBC calls that the database classes make, with 8-bit (UTF-8) text. The ODBC headers define
// names of their own (WCHAR, HWND, ...) that clash with the framework's, so only this layer's
// implementation sees them; the handle and return-code types below are the same types they use.

#include <cstdint>
#include <string>
#include <vector>

using HENV = void*;
using HDBC = void*;
using HSTMT = void*;
using RETCODE = short;

namespace odbc {

inline constexpr RETCODE kSuccess = 0;
inline constexpr RETCODE kSuccessWithInfo = 1;
inline constexpr RETCODE kStillExecuting = 2;
inline constexpr RETCODE kNeedData = 99;
inline constexpr RETCODE kNoData = 100;
inline constexpr RETCODE kError = -1;
inline constexpr RETCODE kInvalidHandle = -2;

// The length indicator of a value that is NULL.
inline constexpr long kNullData = -1;
// The driver cannot tell how many bytes are left.
inline constexpr long kNoTotal = -4;

inline bool Succeeded(RETCODE rc) { return rc == kSuccess || rc == kSuccessWithInfo; }

struct Diagnostic {
    std::string state;
    long nativeError = 0;
    std::string message;
};

// Environment with ODBC 3 behaviour; null when the driver manager cannot give one.
HENV AllocEnvironment();
void FreeEnvironment(HENV env);
HDBC AllocConnection(HENV env);
void FreeConnection(HDBC dbc);
HSTMT AllocStatement(HDBC dbc);
void FreeStatement(HSTMT stmt);

// Never prompts: there is no driver dialog on this platform. kNoData means the prompt was cancelled.
RETCODE DriverConnect(HDBC dbc, const std::string& connect);
RETCODE Disconnect(HDBC dbc);

// Names of the registered drivers.
std::vector<std::string> Drivers(HENV env);

RETCODE ExecDirect(HSTMT stmt, const std::string& sql);
// Catalog of tables; a null argument restricts nothing.
RETCODE Tables(HSTMT stmt, const char* qualifier, const char* owner, const char* name, const char* type);
RETCODE NumResultCols(HSTMT stmt, short& count);
RETCODE Fetch(HSTMT stmt);
RETCODE CloseCursor(HSTMT stmt);

// Column numbers count from 1. Text is read as 8-bit characters (UTF-8 here).
RETCODE BindTextColumn(HSTMT stmt, int column, char* buffer, long size, long* indicator);
RETCODE GetTextData(HSTMT stmt, int column, char* buffer, long size, long& indicator);

// The diagnostic records of the handle; pass the most specific handle that is not null.
std::vector<Diagnostic> Diagnostics(HENV env, HDBC dbc, HSTMT stmt);

}  // namespace odbc
