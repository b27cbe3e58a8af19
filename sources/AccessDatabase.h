#pragma once
// Events from a table of a local Access database, through ODBC.

#include "platform/base/CStringArray.h"

// Appends one ';'-separated row string per row of table; 1 when the connection was opened, else 0.
// A database error is shown to the author; the rows read before it stay in rows.
int ReadAccessTable(LPCWSTR fileName, LPCWSTR table, CStringArray& rows);

// True when the path names something other than a directory.
bool FileExists(LPCWSTR path);
