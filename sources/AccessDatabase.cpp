#include "sources/AccessDatabase.h"

#include "platform/db/CDBException.h"
#include "platform/db/CDatabase.h"
#include "platform/db/CRecordset.h"
#include "platform/system/MessageBox.h"
#include "sources/TableList.h"
#include "sources/Tables.h"

#include <sys/stat.h>

namespace {

constexpr const char16_t* kConnectFormat = u"DRIVER={Microsoft Access Driver (*.mdb)};DBQ=%s";

BOOL openDatabase(CDatabase& database, LPCWSTR fileName)
{
    CString connect;
    connect.Format(kConnectFormat, fileName);
    return database.OpenEx(connect);
}

void showDatabaseError(const CDBException& error)
{
    AfxMessageBox(error.m_strError, MB_ICONEXCLAMATION);
}

// Column 0, the table's key, is left out: columns 1 to n - 1 each followed by ';', then every
// trailing ';' removed.
CString rowString(CRecordset& recordset)
{
    CString row;
    const short count = recordset.GetODBCFieldCount();
    for (short i = 1; i < count; ++i) {
        CString value;
        recordset.GetFieldValue(i, value);
        row += value;
        row += u';';
    }
    row.TrimRight(u';');
    return row;
}

}  // namespace

CString QuoteTableName(const CString& table)
{
    CString quoted = table;
    quoted.Replace(u"]", u"]]");
    return u'[' + quoted + u']';
}

int ReadAccessTable(LPCWSTR fileName, LPCWSTR table, CStringArray& rows)
{
    try {
        CDatabase database;
        if (!openDatabase(database, fileName))
            return 0;
        CString sql;
        sql.Format(u"SELECT * FROM %s", QuoteTableName(table));
        CRecordset recordset(&database);
        if (recordset.Open(CRecordset::AFX_DB_USE_DEFAULT_TYPE, sql)) {
            if (!recordset.IsBOF()) {
                while (!recordset.IsEOF()) {
                    rows.Add(rowString(recordset));
                    recordset.MoveNext();
                }
            }
            recordset.Close();
        }
        return 1;
    } catch (const CDBException& error) {
        showDatabaseError(error);
    } catch (const CException&) {
        // A file error, or anything else, ends the reading silently.
    } catch (const std::exception&) {
    }
    return 0;
}

void ListAccessTables(LPCWSTR fileName, CString& table, CTableList& list)
{
    list.ResetContent();
    if (!fileName || !*fileName || !FileExists(fileName))
        return;

    try {
        CDatabase database;
        if (openDatabase(database, fileName)) {
            CTables tables(&database);
            tables.m_strTypeParam = u"'TABLE'";
            if (tables.Open() && !tables.IsBOF()) {
                while (!tables.IsEOF()) {
                    list.AddString(tables.m_strTableName);
                    tables.MoveNext();
                }
            }
            tables.Close();
        }
    } catch (const CDBException& error) {
        showDatabaseError(error);
    } catch (const CException&) {
    } catch (const std::exception&) {
    }

    // The search starts after the first entry and wraps around, so the first entry is tried last.
    if (list.SelectString(0, table) == CTableList::kNone)
        list.SetCurSel(0);
    CopySelectedTable(list, table);
}

void CopySelectedTable(const CTableList& list, CString& table)
{
    const int selected = list.GetCurSel();
    if (selected != CTableList::kNone)
        table = list.GetText(selected);
}

bool FileExists(LPCWSTR path)
{
    struct stat st {};
    if (!path || ::stat(CString(path).ToUtf8().c_str(), &st) != 0)
        return false;
    return !S_ISDIR(st.st_mode);
}
