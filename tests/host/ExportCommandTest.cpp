// brindle export on real project files: the zone of the times, the standard output, and the
// targets it refuses to replace.

#include "ProgramRun.h"

#include "tests/support/FileBytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using test_support::ReadFileBytes;

// Each test drives the program through RunBrindleProgram and judges it from outside, by exit
// status, standard output, standard error and the files it leaves. SetUp runs first and prepares a
// project holding one event, which a test exports as it is or switches over to a CSV file.
class ExportCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder is named after the running test, so tests sharing one HOME do not meet each
        // other's files. HOME has to be set, because a path cannot be built from a null pointer.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::path(std::getenv("HOME")) / (std::string("export-") + info->name());
        fs::create_directories(folder);
        project = (folder / "project.brx").string();
        const ProgramRun made = RunBrindleProgram({"new", project});
        // A fatal failure in SetUp keeps the test body from running, so no test works on a
        // half-made project.
        ASSERT_EQ(made.status, 0) << made.err;
        // The project must end up with exactly this event, since the first test expects a count of
        // 1. The title carries markup on purpose: the calendar is expected to say plain Choir.
        const ProgramRun set = RunBrindleProgram(
            {"set", project, "m_arrEvents=", "m_arrEvents[0]=<b>Choir</b>|2024-03-05|7:30 PM|2024-03-05|9:00 PM|teal||"});
        ASSERT_EQ(set.status, 0) << set.err;
    }

    fs::path folder;
    std::string project;
};

// Sets TZ for the programs a test starts, and puts it back.
class LocalZone {
public:
    explicit LocalZone(const char* zone)
    {
        // The value is copied before setenv runs, because setenv may invalidate the pointer getenv
        // returned.
        if (const char* tz = std::getenv("TZ"))
            m_saved = tz;
        setenv("TZ", zone, 1);
    }
    ~LocalZone()
    {
        if (m_saved)
            setenv("TZ", m_saved->c_str(), 1);
        else
            unsetenv("TZ");
    }

private:
    // Empty when TZ was not set at all, which differs from TZ set to an empty string; the
    // destructor unsets the variable in the first case only.
    std::optional<std::string> m_saved;
};

TEST_F(ExportCommand, TimesCarryTheZoneAndMinusIsTheStandardOutput)
{
    // This has to be a named object: a temporary would put TZ back before the program starts.
    const LocalZone zone("America/New_York");
    const std::string ics = (folder / "events.ics").string();
    const ProgramRun local = RunBrindleProgram({"export", project, "-o", ics});
    ASSERT_EQ(local.status, 0) << local.err;
    EXPECT_EQ(local.out, "1 event written to " + ics + "\n");
    const std::string text = ReadFileBytes(ics);
    // 7:30 PM becomes 193000 (7 + 12 = 19 hours). The zone labels the typed time and does not
    // shift it, so the Berlin and UTC runs below expect the same digits. The line breaks around
    // the text pin the whole line.
    EXPECT_NE(text.find("\r\nDTSTART;TZID=America/New_York:20240305T193000\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nBEGIN:VTIMEZONE\r\nTZID:America/New_York\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nSUMMARY:Choir\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nCOLOR:teal\r\n"), std::string::npos);

    // The calendar alone on the standard output; the count beside it on the standard error.
    const ProgramRun piped = RunBrindleProgram({"export", project, "-o", "-", "--tz", "Europe/Berlin"});
    ASSERT_EQ(piped.status, 0) << piped.err;
    // Searching backwards from position 0 can match only at the very start, so a count or warning
    // printed before the calendar fails here.
    EXPECT_EQ(piped.out.rfind("BEGIN:VCALENDAR\r\n", 0), 0u) << piped.out;
    // END:VCALENDAR is 13 characters and its line break 2, hence 15.
    EXPECT_EQ(piped.out.substr(piped.out.size() - 15), "END:VCALENDAR\r\n");
    EXPECT_NE(piped.out.find("\r\nDTSTART;TZID=Europe/Berlin:20240305T193000\r\n"), std::string::npos);
    EXPECT_NE(piped.err.find("1 event written to the standard output"), std::string::npos) << piped.err;
    EXPECT_FALSE(fs::exists("-"));

    const ProgramRun utc = RunBrindleProgram({"export", project, "-o", "-", "--tz", "UTC"});
    EXPECT_NE(utc.out.find("\r\nDTSTART:20240305T193000Z\r\n"), std::string::npos) << utc.out;
}

// A list longer than what the export holds in memory at a time (a mebibyte of lines): the file, the standard output
// and the warnings are whole and in order, and nothing is left beside the target.
TEST_F(ExportCommand, ALongListIsWrittenWholeWithItsWarningsInOrder)
{
    const fs::path csv = folder / "events.csv";
    {
        // The inner block closes the stream, so all lines are on disk before the program reads
        // them.
        std::ofstream lines(csv, std::ios::binary);
        // 2999 descriptions of 300 bytes give 899,700 bytes; the other lines of each event carry
        // the calendar past 1,048,576.
        const std::string description(300, 'd');
        for (int i = 1; i <= 3000; ++i) {
            // Row 3 has a day that does not exist even in a leap year and is dropped, leaving 2999
            // events. Row 5 only loses its colour and still counts. Odd rows fall in 2024 and even
            // ones in 2023, so the dates are not sorted.
            const std::string date = i == 3 ? "2024-02-30" : (i % 2 ? "2024" : "2023") + std::string("-06-01");
            lines << "Event " << i << ";" << date << ";7:30 PM;;9:00 PM;" << (i == 5 ? "#000001" : "teal") << ";;"
                  << description << "\n";
        }
    }
    ASSERT_EQ(RunBrindleProgram({"set", project, "m_nDataSource=0", "m_strFileName=events.csv"}).status, 0);
    const std::string ics = (folder / "events.ics").string();
    const ProgramRun file = RunBrindleProgram({"export", project, "-o", ics, "--tz", "Europe/Berlin"});
    ASSERT_EQ(file.status, 0) << file.err;
    EXPECT_EQ(file.out, "2999 events written to " + ics + "\n");
    const std::string warnings = "brindle: warning: line 3: 2024-02-30 is no day of the calendar; the event is left "
                                 "out\nbrindle: warning: line 5: the colour '#000001' has no CSS colour name, the "
                                 "only form a calendar's COLOR takes; written without one\n";
    // The whole text is compared, so an extra, missing or reordered warning fails.
    EXPECT_EQ(file.err, warnings);
    const std::string text = ReadFileBytes(ics);
    EXPECT_GT(text.size(), std::size_t{1} << 20);  // more than the export holds at a time
    EXPECT_EQ(text.rfind("BEGIN:VCALENDAR\r\n", 0), 0u);
    EXPECT_EQ(text.substr(text.size() - 15), "END:VCALENDAR\r\n");
    // The zone's definition, known once every event is made, comes once and before every event.
    EXPECT_LT(text.find("BEGIN:VTIMEZONE"), text.find("BEGIN:VEVENT"));
    // The second search starts one character past the first match, so it finds only a repeat.
    EXPECT_EQ(text.find("BEGIN:VTIMEZONE", text.find("BEGIN:VTIMEZONE") + 1), std::string::npos);
    std::size_t events = 0;
    for (std::size_t at = text.find("BEGIN:VEVENT"); at != std::string::npos; at = text.find("BEGIN:VEVENT", at + 1))
        ++events;
    EXPECT_EQ(events, 2999u);
    EXPECT_NE(text.find("SUMMARY:Event 3000\r\n"), std::string::npos);
    // Directory order is unspecified, so the names go through a set; a leftover temporary file
    // would show as an extra name.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"project.brx", "events.csv", "events.ics"}));

    // The same calendar on the standard output, apart from the time of the run.
    const ProgramRun piped = RunBrindleProgram({"export", project, "-o", "-", "--tz", "Europe/Berlin"});
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.err, warnings + "2999 events written to the standard output\n");
    // Removes each DTSTAMP line with its line break. The search resumes at the same offset because
    // the following text has moved up to it.
    const auto withoutStamps = [](std::string calendar) {
        for (std::size_t at = calendar.find("DTSTAMP:"); at != std::string::npos; at = calendar.find("DTSTAMP:", at))
            calendar.erase(at, calendar.find("\r\n", at) + 2 - at);
        return calendar;
    };
    // A plain truth check keeps a failure from printing two texts of over a mebibyte each.
    EXPECT_TRUE(withoutStamps(piped.out) == withoutStamps(text));

    // The standard output needs a temporary folder; one that is not there is named.
    const char* saved = std::getenv("TMPDIR");
    // Copied before TMPDIR changes; afterwards the old pointer serves only to tell whether the
    // variable was set.
    const std::string savedValue = saved ? saved : "";
    setenv("TMPDIR", (folder / "no such folder").c_str(), 1);
    const ProgramRun noFolder = RunBrindleProgram({"export", project, "-o", "-"});
    saved ? setenv("TMPDIR", savedValue.c_str(), 1) : unsetenv("TMPDIR");
    EXPECT_EQ(noFolder.status, 1);
    EXPECT_NE(noFolder.err.find("the temporary folder " + (folder / "no such folder").string() + ": No such file"),
              std::string::npos)
        << noFolder.err;
    // A failed run must leave the standard output empty, so a reader of the pipe never gets part
    // of a calendar.
    EXPECT_EQ(noFolder.out, "");
}

TEST_F(ExportCommand, AZoneThatIsNotKnownIsAUsageErrorAndWritesNothing)
{
    const std::string ics = (folder / "events.ics").string();
    // An unknown name, an empty one and a path instead of a name all end with status 2, the usage
    // error, whereas a refused target gives 1.
    for (const char* zone : {"Mars/Olympus", "", "../../../etc/passwd"}) {
        const ProgramRun run = RunBrindleProgram({"export", project, "-o", ics, "--tz", zone});
        EXPECT_EQ(run.status, 2) << zone << ": " << run.err;
        EXPECT_NE(run.err.find("--tz"), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(ics));
    }
    EXPECT_EQ(RunBrindleProgram({"export", project, "-o", ""}).status, 2);
}

TEST_F(ExportCommand, RefusesTargetsThatAreNoRegularFileOrHoldWhatItReads)
{
    const std::string projectBytes = ReadFileBytes(project);
    const fs::path fifo = folder / "pipe.ics";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A reader, so that a write into the FIFO could not block the test had the check failed.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    // With O_NONBLOCK the open returns at once though nobody writes yet. The descriptor stays open
    // until every case has run.
    ASSERT_GE(reader, 0);
    const fs::path linkToProject = folder / "link.ics";
    fs::create_symlink(project, linkToProject);
    const fs::path csv = folder / "events.csv";
    // The unnamed stream closes at the end of this statement, so the next line reads the finished
    // file.
    std::ofstream(csv, std::ios::binary) << "Fair;2024-04-12;;;;;;\n";
    const std::string csvBytes = ReadFileBytes(csv.string());

    struct Case {
        std::string target;
        const char* message;
    };
    // The link has a different name from the project but must get the same message, so the check
    // has to follow links.
    const Case cases[] = {
        {"/dev/null", "is no regular file"},
        {fifo.string(), "is no regular file"},
        {folder.string(), "is a folder"},
        {project, "is the project file itself"},
        {linkToProject.string(), "is the project file itself"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = RunBrindleProgram({"export", project, "-o", c.target});
        EXPECT_EQ(run.status, 1) << c.target;
        EXPECT_EQ(run.err.rfind("brindle: " + c.target + ": ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    close(reader);
    struct stat info {};
    // The message alone does not prove the target survived, so the device, FIFO, link and project
    // bytes are checked as well.
    ASSERT_EQ(stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(linkToProject));
    EXPECT_EQ(ReadFileBytes(project), projectBytes);

    // The local CSV file the events come from is no target either.
    ASSERT_EQ(RunBrindleProgram({"set", project, "m_nDataSource=0", "m_strFileName=events.csv"}).status, 0);
    const ProgramRun source = RunBrindleProgram({"export", project, "-o", csv.string()});
    EXPECT_EQ(source.status, 1);
    EXPECT_NE(source.err.find("is the file the events are read from"), std::string::npos) << source.err;
    EXPECT_EQ(ReadFileBytes(csv.string()), csvBytes);
    // A regular file is replaced, as before.
    const ProgramRun written = RunBrindleProgram({"export", project, "-o", (folder / "out.ics").string(), "--tz", "UTC"});
    EXPECT_EQ(written.status, 0) << written.err;
    // Fair is the CSV row, not the Choir event from SetUp, and a row with only a title and a date
    // is enough.
    EXPECT_NE(ReadFileBytes((folder / "out.ics").string()).find("SUMMARY:Fair"), std::string::npos);
}

}  // namespace
