// The Access source on a machine where no Access driver is registered: the driver manager's
// error reaches the author, and nothing is read or listed. The file is checked all the same.

#include "sources/AccessDatabase.h"
#include "tests/sources/FileNameInjection.h"
#include "tests/sources/OdbcTestEnvironment.h"
#include "tests/sources/TestTableList.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Runs during static initialization, so the environment is registered before the tests start;
// googletest owns the pointer and deletes it.
const testing::Environment* const odbc = testing::AddGlobalTestEnvironment(new OdbcTestEnvironment(false));

CString eventsDatabase()
{
    return CString::FromUtf8((OdbcTestEnvironment::Fixtures() / "events.mdb").string());
}

constexpr const char* kMissingDriver = "Can't open lib 'Microsoft Access Driver (*.mdb)'";
// The sentence after it that tells the author how to register the driver (the sheet's list of
// tables shows this box when the author picks a database).
constexpr const char* kWhatToRun =
    "\n\nTo register the driver, run tools/install-deps from the Docket sources, which calls odbcinst -i -d.";

}  // namespace

TEST(AccessWithoutDriver, ReadingShowsTheDriverManagersError)
{
    MessageBoxRecorder boxes;
    CStringArray rows;
    EXPECT_EQ(ReadAccessTable(eventsDatabase(), u"Events", rows), 0);
    EXPECT_EQ(rows.GetSize(), 0);
    ASSERT_EQ(boxes.m_texts.size(), 1u);
    EXPECT_NE(boxes.m_texts[0].ToUtf8().find(kMissingDriver), std::string::npos) << boxes.m_texts[0].ToUtf8();
    EXPECT_NE(boxes.m_texts[0].ToUtf8().find(kWhatToRun), std::string::npos) << boxes.m_texts[0].ToUtf8();
    EXPECT_EQ(boxes.m_types[0] & MB_ICONMASK, MB_ICONEXCLAMATION);
}

TEST(AccessWithoutDriver, ListingShowsTheErrorAndLeavesTheListEmpty)
{
    MessageBoxRecorder boxes;
    TestTableList list;
    CString table = u"Events";
    ListAccessTables(eventsDatabase(), table, list);
    EXPECT_TRUE(list.m_entries.empty());
    EXPECT_EQ(table, u"Events");
    ASSERT_EQ(boxes.m_texts.size(), 1u);
    EXPECT_NE(boxes.m_texts[0].ToUtf8().find(kMissingDriver), std::string::npos) << boxes.m_texts[0].ToUtf8();
    EXPECT_NE(boxes.m_texts[0].ToUtf8().find(kWhatToRun), std::string::npos) << boxes.m_texts[0].ToUtf8();
}

TEST(AccessWithoutDriver, TheFileIsCheckedBeforeTheDriverIsLookedFor)
{
    const std::filesystem::path scratch = OdbcTestEnvironment::Scratch();
    const CString missing = CString::FromUtf8((scratch / "missing.mdb").string());
    const CString pipe = CString::FromUtf8((scratch / "pipe.mdb").string());
    // The pipe exists but is no regular file, so it gets past a check for existence alone. mkfifo
    // fails if the name is already taken.
    ASSERT_EQ(::mkfifo(pipe.ToUtf8().c_str(), 0600), 0);
    struct Case {
        CString file;
        CString message;
    };
    const Case cases[] = {
        {missing, u"Could not find file '" + missing + u"'."},
        {pipe, u"'" + pipe + u"' is a pipe, device or socket, not a database file."},
    };
    // A new recorder for each case keeps the count at one. The whole text is compared, so the
    // missing driver's error in place of the file's own message would fail the test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.ToUtf8());
        MessageBoxRecorder boxes;
        CStringArray rows;
        EXPECT_EQ(ReadAccessTable(c.file, u"Events", rows), 0);
        ASSERT_EQ(boxes.m_texts.size(), 1u);
        EXPECT_EQ(boxes.m_texts[0].ToUtf8(), c.message.ToUtf8());
    }
}

TEST(AccessWithoutDriver, AFileNameCannotAddConnectionAttributes)
{
    // With no driver a connection attempt fails too, but with another text; the helper compares
    // the exact refusal, so the name must be rejected first.
    ExpectNoFileNameAddsConnectionAttributes();
}
