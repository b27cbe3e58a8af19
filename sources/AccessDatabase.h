#pragma once
// Events from a table of a local Access database, through ODBC, and the listing of its tables.

#include "platform/base/CStringArray.h"

class CTableList;

// Appends one ';'-separated row string per row of table; 1 when the connection was opened, else 0.
// A database error is shown to the author; the rows read before it stay in rows.
int ReadAccessTable(LPCWSTR fileName, LPCWSTR table, CStringArray& rows);

// Fills list with the tables of the database fileName and selects the entry that table names
// (by prefix, else the first entry), which then becomes table. A missing file or a directory
// leaves the list empty and table unchanged; a database error is shown to the author and the
// selection is made from what the list holds.
void ListAccessTables(LPCWSTR fileName, CString& table, CTableList& list);

// The table list's selection change: the selected entry's text becomes table; with nothing
// selected table stays.
void CopySelectedTable(const CTableList& list, CString& table);

// True when the path names an existing file that is not a directory.
bool FileExists(LPCWSTR path);

// The table name as a query names it: in brackets, with every ']' doubled, so that no name can
// change the query it is part of.
CString QuoteTableName(const CString& table);
