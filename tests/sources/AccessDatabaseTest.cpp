// Reading and listing Access tables through the real unixODBC driver manager and MDB Tools driver,
// on the committed fixtures (see tests/fixtures/README.md).

#include "core/BrindleExtension.h"
#include "output/ScriptGenerator.h"
#include "platform/db/CDBException.h"
#include "platform/db/CDatabase.h"
#include "platform/db/CRecordset.h"
#include "sources/AccessDatabase.h"
#include "sources/Tables.h"
#include "tests/sources/FileNameInjection.h"
#include "tests/sources/OdbcTestEnvironment.h"
#include "tests/sources/TestTableList.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <vector>

namespace {

const testing::Environment* const odbc = testing::AddGlobalTestEnvironment(new OdbcTestEnvironment(true));

CString pathText(const std::filesystem::path& path)
{
    return CString::FromUtf8(path.string());
}

CString eventsDatabase()
{
    return pathText(OdbcTestEnvironment::Fixtures() / "events.mdb");
}

// A named pipe in the scratch folder: opening it for reading waits for a writer.
CString scratchPipe(const char* name)
{
    const std::filesystem::path path = OdbcTestEnvironment::Scratch() / name;
    if (!std::filesystem::exists(path)) {
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    }
    return pathText(path);
}

std::vector<CString> rowsOf(LPCWSTR file, LPCWSTR table, int expectedResult = 1)
{
    CStringArray rows;
    EXPECT_EQ(ReadAccessTable(file, table, rows), expectedResult);
    return {rows.begin(), rows.end()};
}

// A scratch file holding bytes, for databases that are not what they claim to be.
CString scratchFile(const char* name, const std::string& bytes)
{
    const std::filesystem::path path = OdbcTestEnvironment::Scratch() / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return pathText(path);
}

std::string fixtureBytes(std::size_t count)
{
    std::ifstream in(OdbcTestEnvironment::Fixtures() / "events.mdb", std::ios::binary);
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    return bytes;
}

}  // namespace

TEST(ReadAccessTable, BuildsOneRowStringPerRowFromTheSecondColumnOn)
{
    MessageBoxRecorder boxes;
    const std::vector<CString> rows = rowsOf(eventsDatabase(), u"Events");
    ASSERT_EQ(rows.size(), 7u);
    // Columns after the description are read as well; the generator ignores them.
    EXPECT_EQ(rows[0], u"Spring fair;2024-03-15;10:00 AM;2024-03-15;4:00 PM;#FF0000;https://example.org/fair;"
                       u"Stalls and music;extra column");
    // Empty trailing values lose their separators, so the row ends with the colour.
    EXPECT_EQ(rows[1], u"No link;2024-04-01;9:00 AM;2024-04-01;;#00FF00");
    // All trailing ';' go, the description's own one included.
    EXPECT_EQ(rows[2], u"Trailing separator;2024-05-02;8:00 PM;;;;;Ends in a semicolon");
    // In a row string a value's own ';' cannot be told from a separator; the page reads the values.
    EXPECT_EQ(rows[3], u"Rock; paper;2024-06-03;7:00 PM;;;;;Split title");
    EXPECT_EQ(rows[4], u"Café Zürich – 日本語;2024-07-04;12:00 PM;;;;;Ünïcödé text");
    // A memo longer than one read of the value arrives whole.
    CString longDescription;
    for (int i = 0; i < 700; ++i)
        longDescription += u"0123456789abcdef";
    EXPECT_EQ(rows[5], u"Long;2024-08-05;;;;;;" + longDescription);
    // An empty memo is an empty value.
    EXPECT_EQ(rows[6], u"Empty memo;2024-09-06");
    EXPECT_TRUE(boxes.m_texts.empty());
}

TEST(ReadAccessRows, EachValueStaysInItsOwnField)
{
    MessageBoxRecorder boxes;
    std::vector<AccessRow> rows;
    rows.push_back({u"kept"});
    ASSERT_EQ(ReadAccessRows(eventsDatabase(), u"Events", rows), 1);
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0], AccessRow{u"kept"});
    // Every column after the key, empty and further ones included.
    EXPECT_EQ(rows[2], (AccessRow{u"No link", u"2024-04-01", u"9:00 AM", u"2024-04-01", u"", u"#00FF00", u"", u"", u""}));
    // A value's own ';' stays, inside the value and at its end.
    EXPECT_EQ(rows[3][7], u"Ends in a semicolon;");
    EXPECT_EQ(rows[4][0], u"Rock; paper");
    EXPECT_EQ(rows[4][1], u"2024-06-03");
    EXPECT_TRUE(boxes.m_texts.empty());
}

TEST(ReadAccessTable, TablesOfOtherShapes)
{
    MessageBoxRecorder boxes;
    // A table whose only column is its key gives an empty row string per row.
    EXPECT_EQ(rowsOf(eventsDatabase(), u"KeyOnly"), std::vector<CString>(3, CString()));
    // A blank in the name needs the brackets the query puts around every name.
    EXPECT_EQ(rowsOf(eventsDatabase(), u"My Table"),
              (std::vector<CString>{u"Blank in the name;2025-01-10", u"Second;2025-01-11"}));
    EXPECT_TRUE(rowsOf(eventsDatabase(), u"Nothing").empty());
    // Other column types come as the driver's text form.
    EXPECT_EQ(rowsOf(eventsDatabase(), u"Typed"), std::vector<CString>{u"2024-03-15 13:45:00;42;0.5;1"});
    EXPECT_TRUE(boxes.m_texts.empty());
}

TEST(ReadAccessTable, AppendsWithoutClearing)
{
    CStringArray rows;
    rows.Add(u"kept");
    EXPECT_EQ(ReadAccessTable(eventsDatabase(), u"KeyOnly", rows), 1);
    EXPECT_EQ(rows.GetSize(), 4);
    EXPECT_EQ(rows[0], u"kept");
}

TEST(ReadAccessTable, AStoredTableNameCannotChangeTheQuery)
{
    struct Case {
        const char16_t* table;
    };
    for (const Case c : {Case{u"Events WHERE ID = 1"}, Case{u"Events] WHERE [ID] = 1 OR [ID"},
                         Case{u"Events; DROP TABLE Events"}}) {
        SCOPED_TRACE(CString(c.table).ToUtf8());
        MessageBoxRecorder boxes;
        EXPECT_TRUE(rowsOf(eventsDatabase(), c.table, 0).empty());
        EXPECT_EQ(boxes.m_texts.size(), 1u);
    }
    EXPECT_EQ(rowsOf(eventsDatabase(), u"Events").size(), 7u);
    EXPECT_EQ(QuoteTableName(u"a]b"), u"[a]]b]");
}

TEST(ReadAccessTable, ADatabaseErrorIsShownWithItsTextAndReadsNothing)
{
    std::filesystem::create_directories(OdbcTestEnvironment::Scratch() / "folder.mdb");
    struct Case {
        const char* name;
        CString file;
        const char16_t* table;
        CString message;
    };
    const CString missing = pathText(OdbcTestEnvironment::Scratch() / "missing.mdb");
    const CString folder = pathText(OdbcTestEnvironment::Scratch() / "folder.mdb");
    const CString text = scratchFile("text.mdb", "just some text\n");
    const CString empty = scratchFile("empty.mdb", "");
    const CString cutAtPage = scratchFile("cut-page.mdb", fixtureBytes(8192));
    const CString cutInPage = scratchFile("cut.mdb", fixtureBytes(30000));
    const CString pipe = scratchPipe("pipe.mdb");
    const Case cases[] = {
        {"missing file", missing, u"Events", u"Could not find file '" + missing + u"'."},
        {"directory", folder, u"Events", u"'" + folder + u"' is a folder, not a database file."},
        {"not a database", text, u"Events", u"Unrecognized database format '" + text + u"'."},
        {"empty file", empty, u"Events", u"Unrecognized database format '" + empty + u"'."},
        {"cut after two pages", cutAtPage, u"Events", u"Unrecognized database format '" + cutAtPage + u"'."},
        {"cut inside a page", cutInPage, u"Events", u"Unrecognized database format '" + cutInPage + u"'."},
        {"no such table", eventsDatabase(), u"Nope", u"Couldn't parse SQL"},
        {"named pipe", pipe, u"Events", u"'" + pipe + u"' is a pipe, device or socket, not a database file."},
        {"device", u"/dev/zero", u"Events", u"'/dev/zero' is a pipe, device or socket, not a database file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxRecorder boxes;
        CStringArray rows;
        rows.Add(u"kept");
        EXPECT_EQ(ReadAccessTable(c.file, c.table, rows), 0);
        EXPECT_EQ(rows.GetSize(), 1);
        ASSERT_EQ(boxes.m_texts.size(), 1u);
        EXPECT_EQ(boxes.m_texts[0].ToUtf8(), c.message.ToUtf8());
        EXPECT_EQ(boxes.m_types[0] & MB_ICONMASK, MB_ICONEXCLAMATION);
    }
}

TEST(ReadAccessTable, AFileNameCannotAddConnectionAttributes)
{
    ExpectNoFileNameAddsConnectionAttributes();
}

struct TableCase {
    const char16_t* stored;
    const char16_t* selected;
};

// Lists the tables of database into a list that held an entry before, and checks the entries, the
// stored name the list leaves and its selection for each case; no case shows a message.
void expectTablesAndSelection(const CString& database, const std::vector<CString>& tables,
                              std::initializer_list<TableCase> cases)
{
    for (const TableCase& c : cases) {
        SCOPED_TRACE(CString(c.stored).ToUtf8());
        MessageBoxRecorder boxes;
        TestTableList list;
        list.AddString(u"left over");
        CString table = c.stored;
        ListAccessTables(database, table, list);
        EXPECT_EQ(list.m_entries, tables);
        EXPECT_EQ(table, c.selected);
        EXPECT_EQ(list.GetText(list.GetCurSel()), c.selected);
        EXPECT_TRUE(boxes.m_texts.empty());
    }
}

TEST(ListAccessTables, ListsTheTablesOnlyAndSelectsTheStoredName)
{
    // No system table, no query. A name ignores case and may be the beginning of a name; no match
    // and no name select the first.
    expectTablesAndSelection(eventsDatabase(), {u"Events", u"KeyOnly", u"My Table", u"Typed", u"Nothing"},
                             {
                                 {u"KeyOnly", u"KeyOnly"},
                                 {u"Events", u"Events"},
                                 {u"my", u"My Table"},
                                 {u"TYPED", u"Typed"},
                                 {u"Nope", u"Events"},
                                 {u"", u"Events"},
                             });
}

TEST(ListAccessTables, AnExactNameWinsOverTheBeginningOfALongerOne)
{
    // The tables "Events" and "Events 2024", in this order.
    expectTablesAndSelection(pathText(OdbcTestEnvironment::Fixtures() / "names.mdb"), {u"Events", u"Events 2024"},
                             {
                                 {u"Events", u"Events"},
                                 {u"events", u"Events"},
                                 {u"Events 2024", u"Events 2024"},
                                 {u"EVENTS 2024", u"Events 2024"},
                                 {u"Events 2", u"Events 2024"},
                                 {u"Event", u"Events"},
                                 {u"", u"Events"},
                             });
}

TEST(ListAccessTables, NoFileLeavesTheListEmptyWithoutAMessage)
{
    std::filesystem::create_directories(OdbcTestEnvironment::Scratch() / "a folder");
    for (const CString& file : {CString(), pathText(OdbcTestEnvironment::Scratch() / "a folder"),
                                pathText(OdbcTestEnvironment::Scratch() / "gone.mdb")}) {
        SCOPED_TRACE(file.ToUtf8());
        MessageBoxRecorder boxes;
        TestTableList list;
        list.AddString(u"left over");
        CString table = u"Events";
        ListAccessTables(file, table, list);
        EXPECT_TRUE(list.m_entries.empty());
        EXPECT_EQ(table, u"Events");
        EXPECT_TRUE(boxes.m_texts.empty());
    }
}

TEST(ListAccessTables, AFileThatIsNoDatabaseShowsTheErrorAndKeepsTheName)
{
    const CString text = scratchFile("notes.mdb", "not a database");
    const CString pipe = scratchPipe("listed-pipe.mdb");
    struct Case {
        CString file;
        CString message;
    };
    const Case cases[] = {
        {text, u"Unrecognized database format '" + text + u"'."},
        // A pipe is refused at once instead of waiting for a writer.
        {pipe, u"'" + pipe + u"' is a pipe, device or socket, not a database file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.ToUtf8());
        MessageBoxRecorder boxes;
        TestTableList list;
        CString table = u"Events";
        ListAccessTables(c.file, table, list);
        EXPECT_TRUE(list.m_entries.empty());
        EXPECT_EQ(list.GetCurSel(), CTableList::kNone);
        EXPECT_EQ(table, u"Events");
        ASSERT_EQ(boxes.m_texts.size(), 1u);
        EXPECT_EQ(boxes.m_texts[0], c.message);
    }
}

TEST(CTables, HoldsTheCatalogToTheTypesAskedFor)
{
    CDatabase database;
    ASSERT_TRUE(database.OpenEx(u"DRIVER={Microsoft Access Driver (*.mdb)};DBQ=" + eventsDatabase()));
    struct Case {
        const char16_t* types;
        std::vector<CString> names;
    };
    const Case cases[] = {
        {u"'VIEW'", {u"qryEvents"}},
        {u"'SYSTEM TABLE', 'VIEW'", {u"MSysObjects", u"qryEvents"}},
        {u"", {u"MSysObjects", u"Events", u"KeyOnly", u"My Table", u"Typed", u"Nothing", u"qryEvents"}},
        {u"'LINK'", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.types).ToUtf8());
        CTables tables(&database);
        tables.m_strTypeParam = c.types;
        ASSERT_TRUE(tables.Open());
        EXPECT_EQ(tables.IsBOF(), c.names.empty());
        std::vector<CString> names;
        while (!tables.IsEOF()) {
            names.push_back(tables.m_strTableName);
            tables.MoveNext();
        }
        EXPECT_EQ(names, c.names);
        EXPECT_THROW(tables.MoveNext(), CDBException);
    }
}

TEST(AccessEventsDeclaration, SplitsTheRowsAtSemicolonsWhateverTheSeparatorSetting)
{
    MessageBoxRecorder boxes;
    CBrindleExtension settings;
    settings.m_nDataSource = kSourceAccessLocal;
    settings.m_strFileName = eventsDatabase();
    settings.m_strTable = u"My Table";
    settings.m_strSeparator = u",";
    const CString script = settings.GetHeaderHtml();
    CStringArray rows;
    rows.Add(u"Blank in the name;2025-01-10");
    rows.Add(u"Second;2025-01-11");
    EXPECT_GE(script.Find(GenerateEventsDeclaration(rows, u';')), 0) << script.ToUtf8();
    EXPECT_GE(script.Find(u"      date: '2025-01-10',\r\n"), 0);
    EXPECT_EQ(settings.GetAssetCount(), 0);
    EXPECT_TRUE(boxes.m_texts.empty());
}

TEST(AccessEventsDeclaration, AValueHoldingASemicolonKeepsItsField)
{
    MessageBoxRecorder boxes;
    CBrindleExtension settings;
    settings.m_nDataSource = kSourceAccessLocal;
    settings.m_strFileName = eventsDatabase();
    settings.m_strTable = u"Events";
    const CString script = settings.GetHeaderHtml();
    EXPECT_GE(script.Find(u"   {\r\n      title: 'Rock; paper',\r\n      description: 'Split title',\r\n"
                          u"      date: '2024-06-03',\r\n      starttime: '7:00 PM',\r\n"),
              0)
        << script.ToUtf8();
    EXPECT_GE(script.Find(u"      description: 'Ends in a semicolon;',\r\n"), 0);
    // The last object of the list ends without a comma.
    EXPECT_GE(script.Find(u"      url: ''\r\n   }\r\n   ];\r\n"), 0);
    EXPECT_TRUE(boxes.m_texts.empty());
}

TEST(AccessEventsDeclaration, AnUnreadableTableShowsTheErrorAndDeclaresNoEvents)
{
    MessageBoxRecorder boxes;
    CBrindleExtension settings;
    settings.m_nDataSource = kSourceAccessLocal;
    settings.m_strFileName = eventsDatabase();
    settings.m_strTable = u"Nope";
    const CString script = settings.GetHeaderHtml();
    EXPECT_GE(script.Find(u"   var events = [\r\n   ];\r\n"), 0);
    EXPECT_GE(script.Find(u"</SCRIPT>"), 0);
    EXPECT_EQ(boxes.m_texts.size(), 1u);
    // Nothing is kept between calls: each one reads, and fails, again.
    settings.GetHeaderHtml();
    EXPECT_EQ(boxes.m_texts.size(), 2u);
}

TEST(CRecordset, ReadsForwardAndReportsMisuseAsDatabaseErrors)
{
    CDatabase database;
    ASSERT_TRUE(database.OpenEx(u"ODBC;DRIVER={Microsoft Access Driver (*.mdb)};DBQ=" + eventsDatabase()));
    EXPECT_TRUE(database.IsOpen());
    CRecordset recordset(&database);
    ASSERT_TRUE(recordset.Open(CRecordset::forwardOnly, u"SELECT * FROM [My Table]"));
    EXPECT_EQ(recordset.GetODBCFieldCount(), 3);
    EXPECT_FALSE(recordset.IsBOF());
    CString value;
    EXPECT_THROW(recordset.GetFieldValue(3, value), CDBException);
    recordset.GetFieldValue(0, value);
    EXPECT_EQ(value, u"1");
    recordset.MoveNext();
    recordset.GetFieldValue(1, value);
    EXPECT_EQ(value, u"Second");
    recordset.MoveNext();
    EXPECT_TRUE(recordset.IsEOF());
    EXPECT_THROW(recordset.GetFieldValue(1, value), CDBException);
    recordset.Close();
    database.Close();
    EXPECT_FALSE(database.IsOpen());

    // Without a database of its own the recordset connects with its default connect string,
    // which names no data source here.
    CRecordset alone;
    try {
        alone.Open(CRecordset::AFX_DB_USE_DEFAULT_TYPE, u"SELECT 1");
        ADD_FAILURE() << "opened without a data source";
    } catch (const CDBException& error) {
        EXPECT_NE(error.m_strError.Find(u"Data source name not found"), -1) << error.m_strError.ToUtf8();
        EXPECT_NE(error.m_strStateNativeOrigin.Find(u"State:IM002"), -1) << error.m_strStateNativeOrigin.ToUtf8();
    }
    EXPECT_FALSE(alone.IsOpen());
}
