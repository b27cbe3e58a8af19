#pragma once
// Events from a table of a local Access database, through ODBC, and the listing of its tables.

#include "platform/base/CStringArray.h"

#include <vector>

class CTableList;

// The text values of one row of a table, from its second column on (the first is its key).
using AccessRow = std::vector<CString>;

// Appends one row per row of table; 1 when the connection was opened, else 0. A database error
// is shown to the author; the rows read before it stay in rows.
int ReadAccessRows(LPCWSTR fileName, LPCWSTR table, std::vector<AccessRow>& rows);

// The same rows as ';'-separated row strings, every trailing ';' removed. A value that holds ';'
// cannot be told from two values here; the page is made from ReadAccessRows.
int ReadAccessTable(LPCWSTR fileName, LPCWSTR table, CStringArray& rows);

// Fills list with the tables of the database fileName and selects the entry that table names,
// which then becomes table: the entry of exactly that name (in case, else in any case), else the
// first whose name begins with it, else the first entry. A missing file or a directory leaves the
// list empty and table unchanged; a database error is shown to the author and the selection is
// made from what the list holds.
void ListAccessTables(LPCWSTR fileName, CString& table, CTableList& list);

// The table list's selection change: the selected entry's text becomes table; with nothing
// selected table stays.
void CopySelectedTable(const CTableList& list, CString& table);

// The sentence that tells the author how to register the Access driver, when the driver
// manager's error says that no driver of the module's name is registered or its library is
// missing; empty for every other error. Database errors shown to the author end with it.
CString AccessDriverAdvice(const CString& driverManagerError);

// True when the path names an existing file that is not a directory.
bool FileExists(LPCWSTR path);

// The table name as a query names it: in brackets, with every ']' doubled, so that no name can
// change the query it is part of.
CString QuoteTableName(const CString& table);
