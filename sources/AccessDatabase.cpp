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

// The file name goes into the connection string as it stands, since the driver knows no quoting
// of its values. A name holding ';', '{' or '}' could end the DBQ value and add attributes of its
// own (another DRIVER, which is a library the driver manager loads and runs), so such a name is
// refused before anything is connected.
bool fileNameFitsTheConnectString(LPCWSTR fileName)
{
    const CString name(fileName);
    if (name.FindOneOf(u";{}") < 0)
        return true;
    CString text;
    text.Format(u"The database file name '%s' holds ';', '{' or '}', which the Access driver cannot be "
                u"given. Rename the file or its folder without these characters.",
                name);
    AfxMessageBox(text, MB_ICONEXCLAMATION);
    return false;
}

BOOL openDatabase(CDatabase& database, LPCWSTR fileName)
{
    CString connect;
    connect.Format(kConnectFormat, fileName);
    return database.OpenEx(connect);
}

void showDatabaseError(const CDBException& error)
{
    const CString advice = AccessDriverAdvice(error.m_strError);
    AfxMessageBox(advice.IsEmpty() ? error.m_strError : error.m_strError + u"\n\n" + advice, MB_ICONEXCLAMATION);
}

// Column 0, the table's key, is left out.
AccessRow rowValues(CRecordset& recordset)
{
    AccessRow row;
    const short count = recordset.GetODBCFieldCount();
    for (short i = 1; i < count; ++i)
        recordset.GetFieldValue(i, row.emplace_back());
    return row;
}

// The values each followed by ';', then every trailing ';' removed.
CString rowString(const AccessRow& row)
{
    CString text;
    for (const CString& value : row) {
        text += value;
        text += u';';
    }
    text.TrimRight(u';');
    return text;
}

// The index of the entry that stored names among names (see ListAccessTables); names is not empty.
int storedTableIndex(const std::vector<CString>& names, const CString& stored)
{
    if (stored.IsEmpty())
        return 0;
    const int count = static_cast<int>(names.size());
    for (int i = 0; i < count; ++i)
        if (names[i] == stored)
            return i;
    for (int i = 0; i < count; ++i)
        if (names[i].CompareNoCase(stored) == 0)
            return i;
    for (int i = 0; i < count; ++i)
        if (names[i].Left(stored.GetLength()).CompareNoCase(stored) == 0)
            return i;
    return 0;
}

}  // namespace

CString QuoteTableName(const CString& table)
{
    CString quoted = table;
    quoted.Replace(u"]", u"]]");
    return u'[' + quoted + u']';
}

int ReadAccessRows(LPCWSTR fileName, LPCWSTR table, std::vector<AccessRow>& rows)
{
    try {
        if (!fileNameFitsTheConnectString(fileName))
            return 0;
        CDatabase database;
        if (!openDatabase(database, fileName))
            return 0;
        CString sql;
        sql.Format(u"SELECT * FROM %s", QuoteTableName(table));
        CRecordset recordset(&database);
        if (recordset.Open(CRecordset::AFX_DB_USE_DEFAULT_TYPE, sql)) {
            if (!recordset.IsBOF()) {
                while (!recordset.IsEOF()) {
                    rows.push_back(rowValues(recordset));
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

int ReadAccessTable(LPCWSTR fileName, LPCWSTR table, CStringArray& rows)
{
    std::vector<AccessRow> values;
    const int result = ReadAccessRows(fileName, table, values);
    for (const AccessRow& row : values)
        rows.Add(rowString(row));
    return result;
}

void ListAccessTables(LPCWSTR fileName, CString& table, CTableList& list)
{
    list.ResetContent();
    if (!fileName || !*fileName || !FileExists(fileName) || !fileNameFitsTheConnectString(fileName))
        return;

    std::vector<CString> names;
    try {
        CDatabase database;
        if (openDatabase(database, fileName)) {
            CTables tables(&database);
            tables.m_strTypeParam = u"'TABLE'";
            if (tables.Open() && !tables.IsBOF()) {
                while (!tables.IsEOF()) {
                    names.push_back(tables.m_strTableName);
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

    for (const CString& name : names)
        list.AddString(name);
    if (!names.empty())
        list.SetCurSel(storedTableIndex(names, table));
    CopySelectedTable(list, table);
}

void CopySelectedTable(const CTableList& list, CString& table)
{
    const int selected = list.GetCurSel();
    if (selected != CTableList::kNone)
        table = list.GetText(selected);
}

CString AccessDriverAdvice(const CString& driverManagerError)
{
    // unixODBC's words for a driver name that no odbcinst.ini registers, or whose library is gone.
    for (const char16_t* missing : {u"Can't open lib", u"Data source name not found", u"no default driver"}) {
        if (driverManagerError.Find(missing) >= 0)
            return u"To register the driver, run tools/install-deps from the Docket sources, which calls odbcinst -i -d.";
    }
    return CString();
}

bool FileExists(LPCWSTR path)
{
    struct stat st {};
    if (!path || ::stat(CString(path).ToUtf8().c_str(), &st) != 0)
        return false;
    return !S_ISDIR(st.st_mode);
}
