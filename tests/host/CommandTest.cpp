// The brindle program's commands on real project files.

#include "ProgramRun.h"

#include "host/Crc32.h"
#include "host/ExtensionRecord.h"
#include "host/HostError.h"
#include "host/Project.h"
#include "host/commands/Command.h"
#include "tests/support/FileBytes.h"
#include "tests/support/PrivateSession.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <QImage>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

using test_support::ReadFileBytes;

// The stream is a temporary that closes at the end of the statement, so a program started next
// reads the whole file. An existing file is emptied and written in place, and binary mode keeps
// "\r\n", bare "\n" and NUL bytes as given.
void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Splits at '\n' and drops it. The newline that ends a text adds no empty entry, so "a\nb\n" gives
// two lines and an empty text none. The many checks for a size of 1 rest on this: they prove that
// the program printed one message and nothing after it. A carriage return stays part of its line.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

// The fixture lies in the unnamed namespace and hides the program's own type of the same name,
// which is why the option test below has to write ::Command. It keeps no open project: the tests
// change the file by running the program or through CProject, and read it back from disk.
class Command : public ::testing::Test {
protected:
    // Gives each test a folder named after it under HOME, so the tests do not meet in one project
    // file. HOME must be set, and it should be fresh for a run: an existing folder is accepted as
    // it is, and a project left in it would make the first "new" end with status 1. The project
    // file itself is not created here.
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::path(std::getenv("HOME")) / info->name();
        fs::create_directories(folder);
        project = (folder / "project.brx").string();
    }

    // A new project; fails the test when brindle cannot make one.
    void makeProject()
    {
        // ASSERT_EQ leaves only this helper when it fails. The calling test is marked as failed
        // but goes on with its next statement, without a project.
        const ProgramRun run = RunBrindleProgram({"new", project});
        ASSERT_EQ(run.status, 0) << run.err;
    }

    // Starts the program afresh, so what it prints is what the last command stored in the file.
    ProgramRun show() { return RunBrindleProgram({"show", project}); }

    fs::path folder;
    // Kept as a string, not a path, because it goes into argument lists and into the exact text of
    // expected messages.
    std::string project;
};

TEST_F(Command, EveryCommandHasHelpAndBadCommandLinesAreUsageErrors)
{
    for (const char* command : {"new", "show", "set", "site", "breakpoint", "publish", "draw", "edit", "info"}) {
        const ProgramRun run = RunBrindleProgram({command, "--help"});
        EXPECT_EQ(run.status, 0) << command;
        // rfind with position 0 can match only at the start of the text, so a result of 0 means
        // "begins with". The same test is used for error prefixes throughout these tests; a find()
        // would also accept the words further on.
        EXPECT_EQ(run.out.rfind(std::string("usage: brindle ") + command, 0), 0u) << run.out;
    }
    EXPECT_EQ(RunBrindleProgram({"--help"}).status, 0);
    struct Case {
        std::vector<std::string> args;
    };
    // Status 2 stands for a wrong command line, 1 for a command that failed on its files. No x.brx
    // exists here, and a missing project gives 1, so expecting 2 also shows that the arguments are
    // judged before the file is opened. The first case is an empty command line.
    for (const Case& c : {Case{{}}, Case{{"frobnicate"}}, Case{{"show"}}, Case{{"show", "a", "b"}},
                          Case{{"draw", "x.brx"}}, Case{{"publish", "x.brx"}}, Case{{"info", "--colour"}},
                          Case{{"draw", "x.brx", "-o", "x.png", "--size", "10by10"}},
                          Case{{"breakpoint", "x.brx", "wide"}}, Case{{"breakpoint", "x.brx", "99999999999"}},
                          Case{{"draw", "x.brx", "-o", "x.jpg"}}, Case{{"info", "--bitmap", "x.bmp"}},
                          Case{{"--module"}}}) {
        const ProgramRun run = RunBrindleProgram(c.args);
        EXPECT_EQ(run.status, 2) << ::testing::PrintToString(c.args) << run.err;
        EXPECT_EQ(run.err.rfind("brindle: ", 0), 0u) << run.err;
    }
}

TEST_F(Command, AnOptionTakesItsValueAfterABlankOrAnEqualsSign)
{
    makeProject();
    const std::string spaced = (folder / "spaced.png").string();
    const std::string joined = (folder / "joined.png").string();
    ASSERT_EQ(RunBrindleProgram({"draw", project, "-o", spaced, "--size", "40x20"}).status, 0);
    const ProgramRun run = RunBrindleProgram({"draw", project, "-o", joined, "--size=40x20"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Both pictures could be equal because both runs ignored the option. The size settles that: 40
    // wide and 20 high, as given, and then equal bytes show that the two spellings mean the same.
    EXPECT_EQ(QImage(QString::fromStdString(joined)).size(), QSize(40, 20));
    EXPECT_EQ(ReadFileBytes(joined), ReadFileBytes(spaced));
    // The module is given before the command name, since it belongs to the program as a whole. The
    // file name comes from the build as a string literal, which the compiler joins to the option
    // text.
    EXPECT_EQ(RunBrindleProgram({"--module=" DOCKET_MODULE_FILE, "info"}).status, 0);

    // A value given to an option that takes none, or an empty one where a value is read, is refused.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"new", project, "--force=yes"}, {"draw", project, "-o", joined, "--size="},
          {"draw", project, "--colour=red"}}) {
        const ProgramRun refused = RunBrindleProgram(args);
        EXPECT_EQ(refused.status, 2) << ::testing::PrintToString(args) << refused.err;
        EXPECT_EQ(refused.err.rfind("brindle: ", 0), 0u) << refused.err;
    }
}

// Every command's long options, as the command table declares them: the parsing is shared, and a
// command that read its options by hand would show here.
TEST(CommandOptions, EveryLongOptionOfEveryCommandTakesItsValueAfterABlankOrAnEqualsSign)
{
    // Counts the options really tried. Without the check at the end, a table whose options were
    // all skipped would pass with nothing tested.
    int checked = 0;
    for (const ::Command* command : {&kNewCommand, &kShowCommand, &kSetCommand, &kSiteCommand, &kBreakpointCommand,
                                     &kPublishCommand, &kCheckCommand, &kImportCommand, &kExportCommand,
                                     &kServeCommand, &kDrawCommand, &kEditCommand, &kInfoCommand}) {
        for (const CommandOption& option : command->options) {
            const std::string name = option.name;
            // An option without a value has no "=value" form to compare, and a name with a single
            // hyphen, in the manner of -o, is outside this rule, so both are passed over.
            if (!option.takesValue || name.rfind("--", 0) != 0)
                continue;
            // The value holds an equals sign itself. With "--size=a=b" the parser must cut at the
            // first one, giving the name "--size" and the value "a=b"; a cut at the last one would
            // give "--size=a" and "b".
            const Arguments spaced = ParseArguments(*command, {command->name, "FILE", name, "a=b"}, 1);
            const Arguments joined = ParseArguments(*command, {command->name, "FILE", name + "=a=b"}, 1);
            EXPECT_EQ(spaced.Value(name), std::optional<std::string>("a=b")) << command->name << " " << name;
            EXPECT_EQ(joined.Value(name), std::optional<std::string>("a=b")) << command->name << " " << name;
            // If the parser did not take the value that follows a blank, or took it twice, it
            // would turn up here as a second positional argument beside FILE; the joined form must
            // leave the list just as clean of extras.
            EXPECT_EQ(joined.positional, std::vector<std::string>{"FILE"}) << command->name << " " << name;
            ++checked;
        }
    }
    EXPECT_GE(checked, 6) << "--size, --from, --to, --port, --bitmap and --breakpoint";
}

TEST_F(Command, NewProjectShowsTheDefaultsInRecordOrder)
{
    makeProject();
    const ProgramRun run = show();
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> names;
    // Cuts a line at the first '[' or '=': "m_nID=1" gives m_nID and "m_arrEvents[2]=THIRD
    // EVENT|..." gives m_arrEvents. What remains is one name for each printed line, with repeats
    // for the list and the map.
    for (const std::string& line : lines(run.out))
        names.push_back(line.substr(0, line.find_first_of("[=")));
    // std::unique removes neighbouring repeats only. The lines of a list that stand together
    // shrink to one name, while a setting printed at two separate places keeps both and makes the
    // comparison with the record order fail.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::vector<std::string> expected;
    for (const RecordItem& item : RecordItems())
        expected.push_back(item.name);
    EXPECT_EQ(names, expected);
    // The line break is added to the searched text, so "m_nID=1" is not satisfied by a line such
    // as "m_nID=12".
    for (const char* line : {"m_nID=1", "m_nDataSource=5", "m_strSeparator=;", "m_crBorder=#EBEBEB",
                             "m_crBadgeBackground=#6C757D", "m_crText=#000000", "m_nBreakpoint=768",
                             "m_mapBreakpointData[-1]=10"})
        EXPECT_NE(run.out.find(std::string(line) + "\n"), std::string::npos) << line;
    EXPECT_NE(run.out.find("m_arrEvents[2]=THIRD EVENT|2023-02-27|"), std::string::npos);
    // A new project has three sample events, numbered 0 to 2. Later tests count on this when they
    // add an event at index 3 or expect index 4 to be refused.
    EXPECT_EQ(run.out.find("m_arrEvents[3]"), std::string::npos);

    // Status 1 and not 2: the command line is well formed, and it is the existing file that stops
    // the command.
    const ProgramRun again = RunBrindleProgram({"new", project});
    EXPECT_EQ(again.status, 1) << "an existing project is not replaced without --force";
    EXPECT_EQ(RunBrindleProgram({"new", project, "--force"}).status, 0);

    // A folder is never a project to replace, with or without --force.
    for (const bool force : {false, true}) {
        std::vector<std::string> args = {"new", folder.string()};
        if (force)
            args.push_back("--force");
        const ProgramRun run = RunBrindleProgram(args);
        EXPECT_EQ(run.status, 1);
        // The whole message is compared, so a usage hint or a second line would fail the test, and
        // the text must be the same with and without --force.
        EXPECT_EQ(run.err, "brindle: " + folder.string() + ": is a folder; name the project file to create\n");
    }
}

TEST_F(Command, SetChangesSettingsInEveryValueForm)
{
    makeProject();
    // One run covers the forms a value can take. The address holds an '=', so an assignment is cut
    // at the first one. Index 3 equals the number of sample events and therefore appends. 255 is
    // red because red is the lowest byte, 16777215 is 0xFFFFFF and shown as #FFFFFF, and 16777216
    // is 0x1000000, which has a bit above the 24 colour bits and so stays a plain number.
    const ProgramRun set = RunBrindleProgram(
        {"set", project, "m_nBreakpoint=-12", "m_crText=#1A2B3C", "m_crBorder=255", "m_strUrl=https://x.test/a?b=c",
         "m_strFontFamily=Séance", "m_arrEvents[1]=CHANGED|2024-05-01||||||", "m_arrEvents[3]=ADDED|2024-06-01||||||",
         "m_mapBreakpointData[768]=14", "m_strMySqlPassword=s3cret", "m_crBackground=16777215",
         "m_crBadgeText=#ffffff", "m_crStripedBackground=16777216"});
    ASSERT_EQ(set.status, 0) << set.err;
    const ProgramRun run = show();
    // Entries without a line break are beginnings: "m_arrEvents[0]=FIRST EVENT|" must merely start
    // a value. Where the end matters, as for 16777216, the entry carries its own line break.
    for (const char* line : {"m_nBreakpoint=-12", "m_crText=#1A2B3C", "m_crBorder=#FF0000",
                             "m_strUrl=https://x.test/a?b=c", "m_strFontFamily=Séance",
                             "m_arrEvents[0]=FIRST EVENT|", "m_arrEvents[1]=CHANGED|2024-05-01||||||",
                             "m_arrEvents[3]=ADDED|2024-06-01||||||", "m_mapBreakpointData[768]=14",
                             "m_strMySqlPassword=********", "m_crBackground=#FFFFFF\n", "m_crBadgeText=#FFFFFF\n",
                             "m_crStripedBackground=16777216\n"})
        EXPECT_NE(run.out.find(std::string(line)), std::string::npos) << line << "\n" << run.out;
    EXPECT_EQ(run.out.find("s3cret"), std::string::npos) << "the password is never shown";
    // The stored colour is 0x00BBGGRR: #1A2B3C is 0x3C2B1A.
    const CProject stored = CProject::Load(project);
    const ExtensionRecord record = ExtensionRecord::Decode(stored.m_objects.at(0).record.Bytes());
    // The values of a decoded record stand in the order of RecordItems(), so the position of a
    // name in this list is its index in m_values. The list is held in a local so that begin() and
    // end() surely belong to the same object.
    const auto items = RecordItems();
    const auto index = std::find_if(items.begin(), items.end(), [](const RecordItem& i) {
                           return std::string_view(i.name) == "m_crText";
                       }) - items.begin();
    EXPECT_EQ(record.m_values.at(static_cast<std::size_t>(index)).number, 0x3C2B1Au);

    // An assignment to the bare list name with an empty value empties the list. This is also how a
    // later test clears the samples before it adds an event of its own.
    ASSERT_EQ(RunBrindleProgram({"set", project, "m_arrEvents="}).status, 0);
    EXPECT_EQ(show().out.find("m_arrEvents["), std::string::npos) << "the list is empty, not the samples";
}

TEST_F(Command, EveryFormOfAColourThatThePageShowsStoresTheSameColour)
{
    makeProject();
    struct Case {
        const char* value;
        const char* shown;
    };
    // The number forms are read with red in the lowest byte: 8222060 is 0x7D756C, so red is 6C,
    // green 75 and blue 7D, shown as #6C757D. In the short form each digit is doubled, #333 to
    // #333333. Names are taken in any mix of capitals shown here, and the output is in capital
    // digits whatever was typed.
    for (const Case& c : {Case{"#F00", "#FF0000"}, Case{"#f00", "#FF0000"}, Case{"#ff0000", "#FF0000"},
                          Case{"red", "#FF0000"}, Case{"Red", "#FF0000"}, Case{"255", "#FF0000"},
                          Case{"#333", "#333333"}, Case{"rebeccapurple", "#663399"}, Case{"#6C757D", "#6C757D"},
                          Case{"8222060", "#6C757D"}}) {
        const ProgramRun set = RunBrindleProgram({"set", project, std::string("m_crText=") + c.value});
        ASSERT_EQ(set.status, 0) << c.value << ": " << set.err;
        EXPECT_EQ(set.err, "") << c.value;
        // The line break in front ties the name to the start of a line, and the one behind ties
        // the colour to its end. The test relies on the setting not being the first line that show
        // prints.
        EXPECT_NE(show().out.find(std::string("\nm_crText=") + c.shown + "\n"), std::string::npos) << c.value;
    }
}

TEST_F(Command, ALongListIsCheckedInRunsAndKeptWholeBySet)
{
    // Long enough to be cut into several runs that are checked side by side; the bad dates sit on
    // both sides of where runs may meet.
    constexpr int kEvents = 70000;
    // The bad places are the first and last event and both neighbours of the multiples of 16384:
    // 16383 and 16384, 32767 and 32768, and so on up to 65536. An event skipped or checked twice
    // at such a border would change the expected ten findings.
    const std::vector<int> bad = {0, 16383, 16384, 32767, 32768, 49151, 49152, 65535, 65536, kEvents - 1};
    makeProject();
    CProject made = CProject::Load(project);
    ExtensionRecord record = ExtensionRecord::Decode(made.m_objects.at(0).record.Bytes());
    const auto items = RecordItems();
    const auto eventsItem = static_cast<std::size_t>(std::find_if(items.begin(), items.end(), [](const RecordItem& i) {
                                                         return std::string_view(i.name) == "m_arrEvents";
                                                     }) - items.begin());
    // A reference into the record, not a copy. The list is compared again near the end of the
    // test, so the record must stay alive and unchanged until then.
    std::vector<CString>& list = record.m_values.at(eventsItem).list;
    list.clear();
    for (int i = 0; i < kEvents; ++i) {
        const bool wrong = std::find(bad.begin(), bad.end(), i) != bad.end();
        // Month 13 makes a date that has the right form but names no day, so the finding comes
        // from the calendar and not from the form of the text. The eight fields are kept complete
        // to avoid any other finding.
        list.push_back(CString::FromUtf8("Event " + std::to_string(i) + (wrong ? "|2024-13-01" : "|2024-01-02") + "||||||"));
    }
    made.m_objects.at(0).record = record.Encode();
    made.Save(project);

    const ProgramRun check = RunBrindleProgram({"check", project});
    EXPECT_EQ(check.status, 1) << check.err;
    std::vector<std::string> expected;
    for (const int i : bad)
        expected.push_back(project + ": object 1 (internal list), m_arrEvents[" + std::to_string(i) +
                           "]: 2024-13-01 is no day of the calendar");
    // The order counts as well as the content: findings from the separate runs have to come out in
    // list order, and a good event must not be mentioned.
    EXPECT_EQ(lines(check.out), expected);

    // A setting beside the list leaves the list as it was, and setting it back gives the same file.
    ASSERT_EQ(RunBrindleProgram({"set", project, "m_nFontSize=10"}).status, 0);
    const std::string before = ReadFileBytes(project);
    ASSERT_EQ(RunBrindleProgram({"set", project, "m_nFontSize=15"}).status, 0);
    const ExtensionRecord after = ExtensionRecord::Decode(CProject::Load(project).m_objects.at(0).record.Bytes());
    EXPECT_EQ(after.m_values.at(eventsItem).list, list);
    ASSERT_EQ(RunBrindleProgram({"set", project, "m_nFontSize=10"}).status, 0);
    EXPECT_EQ(ReadFileBytes(project), before);
}

// Values with control characters, as an imported calendar can bring them, are shown quoted as
// $'...' with escapes: nothing that rewrites the terminal reaches it, and set takes them back.
TEST_F(Command, EverythingShowPrintsCanBeSetBackUnchanged)
{
    makeProject();
    // 4278190080 is 0xFF000000: the colour bits are all zero and the top byte is not. Shown as
    // #000000 it would lose that byte when set back, so the plain number is expected at the end of
    // the test.
    ASSERT_EQ(RunBrindleProgram({"set", project, "m_crBadgeText=4278190080"}).status, 0);  // a high byte
    // The literal is split after \x9B because a hexadecimal escape takes as many digits as follow
    // it; unsplit, the '2' of "2J" would become part of the escape. The bytes C2 9B are the UTF-8
    // form of the control character U+009B.
    const ProgramRun values = RunBrindleProgram(
        {"set", project, "m_strMonthNames=\x1B]0;owned\x07JAN", "m_strFileName=C:\\data\\events.csv",
         "m_arrEvents[0]=Bell\x07 and C1 \xC2\x9B" "2J|2024-01-01|||||http://x/?a='b'|line one\nline two\ttab",
         "m_arrEvents[1]=$'quoted'|2024-01-02||||||back\\slash \x7F", "m_mapBreakpointData[7]=\x1B[2J"});
    ASSERT_EQ(values.status, 0) << values.err;
    const std::string before = ReadFileBytes(project);
    const std::string shown = show().out;
    for (const char c : shown)
        EXPECT_TRUE(c == '\n' || (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F)) << "control character " << int(c);
    EXPECT_EQ(shown.find("\xC2\x9B"), std::string::npos) << "a C1 control character reaches the terminal";
    // In the quoted form a quote becomes \' and a backslash is doubled, while a plain value such
    // as C:\data\events.csv is printed as it is. The event that itself begins with $' has to be
    // quoted, or set would take its own text for the quoted form.
    for (const char* line : {"m_strMonthNames=$'\\x1B]0;owned\\x07JAN'\n", "m_strFileName=C:\\data\\events.csv\n",
                             "m_arrEvents[1]=$'$\\'quoted\\'|2024-01-02||||||back\\\\slash \\x7F'\n",
                             "m_mapBreakpointData[7]=$'\\x1B[2J'\n"})
        EXPECT_NE(shown.find(line), std::string::npos) << line << " in\n" << shown;

    // Every printed line goes back as one argument. This works because a line break inside a value
    // is printed as an escape, so lines() cannot cut a value in two. Equal file bytes afterwards
    // prove that no value was changed on the way.
    std::vector<std::string> args = {"set", project};
    for (const std::string& line : lines(shown))
        args.push_back(line);
    const ProgramRun run = RunBrindleProgram(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(project), before);
    EXPECT_NE(show().out.find("m_crBadgeText=4278190080\n"), std::string::npos);
}

TEST_F(Command, ValuesOfTheWrongFormAreUsageErrorsAndChangeNothing)
{
    makeProject();
    const std::string before = ReadFileBytes(project);
    struct Case {
        const char* assignment;
        const char* says;
    };
    // The numbers sit at the edges: -2147483649 is one below the smallest int, 4294967296 one
    // above the largest 32-bit colour, and 5 and 161 lie just outside 6 to 160. An event has eight
    // fields, so "Rock|2024-01-01|||||x|A | B" with its eight bars makes nine. With three sample
    // events, index 3 would append and index 4 leaves a gap, which is refused.
    for (const Case& c : {
             Case{"m_nFontSize=12px", "is not a decimal integer"},
             Case{"m_nFontSize=", "is not a decimal integer"},
             Case{"m_nFontSize=99999999999", "is out of range (-2147483648 to 2147483647)"},
             Case{"m_nFontSize=-2147483649", "is out of range"},
             Case{"m_nFontSize=+3", "is not a decimal integer"},
             Case{"m_crText=#12345", "is not a colour"},
             Case{"m_crText=#12345G", "is not a colour"},
             Case{"m_crText=reddish", "is not a colour"},
             Case{"m_crText=#GGG", "is not a colour"},
             Case{"m_crText=#1234", "is not a colour"},
             Case{"m_crText=transparent", "is not a colour"},
             // Outside what the property sheet offers, with the range the sheet gives.
             Case{"m_nFontSize=-5", "m_nFontSize: '-5' is out of range (6 to 160)"},
             Case{"m_nFontSize=5", "is out of range (6 to 160)"},
             Case{"m_nBadgeFontSize=161", "is out of range (6 to 160)"},
             Case{"m_nBorderWidth=-1", "m_nBorderWidth: '-1' is out of range (0 to 99)"},
             Case{"m_nPaddingY=-10", "is out of range (0 to 100)"},
             Case{"m_nDateColumnWidth=101", "is out of range (0 to 100)"},
             Case{"m_nDateColumnWidth=-5", "is out of range (0 to 100)"},
             Case{"m_nDisplayMode=2", "is out of range (0 to 1)"},
             Case{"m_crText=#GGGGGG", "is not a colour"},
             Case{"m_crText=-1", "is not a colour"},
             Case{"m_crText=4294967296", "is out of range (0 to 4294967295)"},
             Case{"m_nDataSource=6", "is not a data source"},
             Case{"m_nDataSource=-1", "is not a data source"},
             // A ninth field: a '|' inside a value, which the page would cut off.
             Case{"m_arrEvents[0]=Rock|2024-01-01|||||x|A | B", "the event has 9 fields"},
             Case{"m_arrEvents[3]=a|b|c|d|e|f|g|h|i|j", "the event has 10 fields"},
             Case{"m_arrEvents[4]=too far", "an index may be at most that count"},
             Case{"m_arrEvents[x]=y", "is not an event index"},
             Case{"m_arrEvents=not empty", "is not empty"},
             Case{"m_mapBreakpointData=x", "is not empty"},
             Case{"m_nNope=1", "is not a setting"},
             Case{"no equals sign", "is not of the form name=value"},
             Case{"m_nID[0]=1", "is not a setting"}}) {
        // A valid assignment first: the command applies all or nothing.
        const ProgramRun run = RunBrindleProgram({"set", project, "m_nPaddingX=3", c.assignment});
        EXPECT_EQ(run.status, 2) << c.assignment;
        EXPECT_EQ(lines(run.err).size(), 2u) << run.err;  // the error and the hint to --help
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.assignment << ": " << run.err;
        // The valid m_nPaddingX=3 in front must not reach the file either, so the bytes are
        // compared and not merely the refused setting.
        EXPECT_EQ(ReadFileBytes(project), before) << c.assignment;
    }
}

TEST_F(Command, SetWarnsAboutAValueThePageCannotShowWellAndStoresIt)
{
    makeProject();
    // Some values outside the sheet's range are stored with a warning and others are refused. A
    // border of 250 warns, while -1 is an error in the test above; a date column of 101 is refused
    // there, and 100 passes here without a word.
    struct Case {
        const char* assignment;
        bool warns;
    };
    // Beyond the Style page's arrows, which the sheet keeps when typed, and a size between the
    // size list's entries, which the sheet keeps while it shows none selected.
    for (const Case& c : {Case{"m_nBorderWidth=250", true}, Case{"m_nBorderRadius=100", true},
                          Case{"m_nPaddingX=101", true}, Case{"m_nFontSize=17", true}, Case{"m_nTitleFontSize=150", true},
                          Case{"m_nBorderWidth=99", false}, Case{"m_nPaddingX=100", false}, Case{"m_nFontSize=6", false},
                          Case{"m_nFontSize=160", false}, Case{"m_nMonthFontSize=36", false},
                          Case{"m_nDateColumnWidth=100", false}, Case{"m_nDateColumnWidth=0", false},
                          Case{"m_nBreakpoint=-1", false},
                          Case{"m_arrEvents[0]=Eight|2024-01-01|||||x|fields", false}}) {
        const ProgramRun run = RunBrindleProgram({"set", project, c.assignment});
        EXPECT_EQ(run.status, 0) << c.assignment << ": " << run.err;
        // The warning repeats the assignment as typed, for example "brindle: warning:
        // m_nBorderWidth=250: ", and the run still ends with 0. All cases share one project, so a
        // title size of 150 is still stored when the later cases expect an empty error output: set
        // warns about what it is given, not about what was there.
        if (c.warns) {
            EXPECT_EQ(run.err.rfind(std::string("brindle: warning: ") + c.assignment + ": ", 0), 0u) << run.err;
            EXPECT_EQ(lines(run.err).size(), 1u) << run.err;
        } else {
            EXPECT_EQ(run.err, "") << c.assignment;
        }
        // Checked for both kinds of case, since a warning must not keep the value from being
        // stored.
        EXPECT_NE(show().out.find(std::string(c.assignment) + "\n"), std::string::npos) << c.assignment;
    }
}

// The checksum that ends every project file is the CRC-32 of zip and PNG: files written before
// stay readable, and files written now are the same bytes.
TEST(ProjectChecksum, IsTheCrc32OfZipAndPng)
{
    struct Case {
        std::string bytes;
        std::uint32_t crc;
    };
    // 0xCBF43926 for "123456789" is the usual check value of this CRC. The long run of zero bytes
    // is passed with its size, so the NULs count as data, and it takes the calculation over a full
    // MiB and not just a few bytes.
    for (const Case& c : {Case{"", 0}, Case{"a", 0xE8B7BE43u}, Case{"123456789", 0xCBF43926u},
                          Case{"The quick brown fox jumps over the lazy dog", 0x414FA339u},
                          Case{std::string(1 << 20, '\0'), 0xA738EA1Cu}})
        EXPECT_EQ(Crc32(c.bytes.data(), c.bytes.size()), c.crc) << c.bytes.size() << " bytes";
}

TEST_F(Command, DamagedProjectFilesAreReportedAndLeftAsTheyAre)
{
    makeProject();
    const std::string sound = ReadFileBytes(project);
    std::string flipped = sound;
    // Flips one bit of the middle byte. The exclusive or guarantees a byte that differs from the
    // old one, whatever it was, while length and signature stay right.
    flipped[sound.size() / 2] = static_cast<char>(flipped[sound.size() / 2] ^ 0x40);

    // A file whose frame is sound but whose record is not the event list's.
    CProject junkRecord = CProject::Load(project);
    junkRecord.m_objects.at(0).record = {0x64, 0, 0, 0, 1};
    const std::vector<BYTE> junk = junkRecord.Encode();
    CProject longRecord = CProject::Load(project);
    // The record's bytes are copied to a vector so that one more can be added. The record before
    // the extra byte is complete; a decoder that stopped at its end without asking whether bytes
    // are left would accept the file.
    std::vector<BYTE> extended(longRecord.m_objects.at(0).record.data(),
                               longRecord.m_objects.at(0).record.data() + longRecord.m_objects.at(0).record.size());
    extended.push_back(0);
    longRecord.m_objects.at(0).record = std::move(extended);
    const std::vector<BYTE> overlong = longRecord.Encode();

    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"cut in the signature", sound.substr(0, 5)},
        {"cut in the header", sound.substr(0, 20)},
        {"last byte missing", sound.substr(0, sound.size() - 1)},
        {"one byte changed", flipped},
        {"bytes added", sound + "x"},
        {"a text file", "<site/>\n"},
        {"a bad record", std::string(junk.begin(), junk.end())},
        {"a record with a byte left over", std::string(overlong.begin(), overlong.end())},
    };
    // A font size of 3 is below the lowest allowed 6 and would be a usage error on a sound
    // project. Status 1 is expected here, so the project is read, and its damage reported, before
    // the value's range is judged.
    const std::vector<std::vector<std::string>> commands = {
        {"show", project}, {"set", project, "m_nFontSize=3"}, {"site", project, project},
        {"breakpoint", project, "768"}, {"publish", project, "-o", (folder / "out").string()},
        {"draw", project, "-o", (folder / "x.png").string()}, {"edit", project}};
    for (const Case& c : cases) {
        for (const auto& command : commands) {
            // The damaged bytes are written again before each command, so that one command's
            // effect on the file could not hide or cause the failure of the next.
            writeFile(project, c.bytes);
            const ProgramRun run = RunBrindleProgram(command);
            EXPECT_EQ(run.status, 1) << c.what << ": " << command[0];
            EXPECT_EQ(lines(run.err).size(), 1u) << run.err;
            EXPECT_EQ(run.err.rfind("brindle: " + project + ": ", 0), 0u) << run.err;
            EXPECT_NE(run.err.find("damaged"), std::string::npos) << c.what << ": " << run.err;
            // A command that reports damage must not repair, cut or replace the file, because it
            // may be all the user has left to recover from.
            EXPECT_EQ(ReadFileBytes(project), c.bytes) << c.what << ": " << command[0];
        }
    }
    // A file that is not there is told apart from a damaged one: the message carries the system's
    // own error text.
    const ProgramRun missing = RunBrindleProgram({"show", (folder / "none.brx").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("none.brx: No such file or directory"), std::string::npos) << missing.err;
}

TEST_F(Command, TheDamageMessageSaysWhetherTheFileIsAProjectAtAll)
{
    makeProject();
    const std::string sound = ReadFileBytes(project);
    // The first eight bytes of a project are its signature. They are taken from a real file, so
    // the test keeps working if the signature changes, as long as its length does not.
    const std::string magic = sound.substr(0, 8);
    std::string flipped = sound;
    flipped[sound.size() / 2] = static_cast<char>(flipped[sound.size() / 2] ^ 0x40);
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    // Too short to hold a checksum after the signature is no project, whatever follows.
    const Case cases[] = {
        {"the signature alone", magic, "not a brindle project"},
        {"the signature and three bytes", magic + "abc", "not a brindle project"},
        {"another signature", "BRINDLE\x1B" + sound.substr(8), "not a brindle project"},
        {"the signature and a wrong checksum", magic + "abcd", "its checksum does not match"},
        {"one byte changed", flipped, "its checksum does not match"},
    };
    for (const Case& c : cases) {
        writeFile(project, c.bytes);
        const ProgramRun run = show();
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << c.what << ": " << run.err;
    }
}

TEST_F(Command, CheckShowsTheControlCharactersOfAValueAsEscapes)
{
    makeProject();
    // DEL, ESC, a C1 control in UTF-8 (CSI) and BEL: each could act on the terminal.
    ASSERT_EQ(RunBrindleProgram({"set", project, "m_arrEvents[0]=T|2024-02-03||||re\x7F" "d\x1B[2J\xC2\x9B" "1m\x07||"}).status, 0);
    const ProgramRun run = RunBrindleProgram({"check", project});
    EXPECT_EQ(run.status, 1);
    // The two bytes C2 9B come out as the single escape \x9B, since they are one character and are
    // escaped by its number.
    EXPECT_NE(run.out.find("'re\\x7Fd\\x1B[2J\\x9B" "1m\\x07'"), std::string::npos) << run.out;
    for (std::size_t i = 0; i < run.out.size(); ++i) {
        const auto c = static_cast<unsigned char>(run.out[i]);
        EXPECT_TRUE((c >= 0x20 && c != 0x7F) || c == '\n') << "byte " << int(c) << " at " << i;
        // Bytes from 0x80 on pass the test above because they may belong to ordinary UTF-8 text.
        // The controls U+0080 to U+009F are encoded as C2 followed by 80 to 9F, so that pair is
        // looked for separately.
        if (c == 0xC2 && i + 1 < run.out.size()) {
            EXPECT_FALSE(static_cast<unsigned char>(run.out[i + 1]) >= 0x80 && static_cast<unsigned char>(run.out[i + 1]) <= 0x9F);
        }
    }
}

TEST_F(Command, SavingWritesANewFileAndRenamesItOverTheOldOne)
{
    makeProject();
    // The word struct is needed because stat is also the name of the function called below.
    struct stat created {};
    ASSERT_EQ(stat(project.c_str(), &created), 0);
    EXPECT_EQ(created.st_mode & 0777, 0600u) << "a project may hold a password";
    // The mode is moved away from the 0600 that a new project gets. Otherwise the last mode check
    // could not tell a kept mode from that of a newly created file.
    chmod(project.c_str(), 0640);

    // A second name for the old file keeps the old bytes: the save never wrote into it.
    const fs::path oldName = folder / "old.brx";
    // A hard link shares the file's inode, so a save that wrote in place would change old.brx too.
    // The link has a second use: it keeps the first inode occupied, so its number cannot be given
    // to the new file and the comparison of inode numbers below is reliable.
    fs::create_hard_link(project, oldName);
    const std::string before = ReadFileBytes(project);
    ASSERT_EQ(RunBrindleProgram({"set", project, "m_nFontSize=31"}).status, 0);
    EXPECT_EQ(ReadFileBytes(oldName), before);
    EXPECT_NE(ReadFileBytes(project), before);
    struct stat saved {};
    ASSERT_EQ(stat(project.c_str(), &saved), 0);
    EXPECT_NE(saved.st_ino, created.st_ino);
    EXPECT_EQ(saved.st_mode & 0777, 0640u) << "a replaced file keeps its mode";
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    // A directory is read in no fixed order, so the names are sorted before they are compared with
    // the full list of what may be there.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"old.brx", "project.brx"})) << "no temporary file is left";
}

TEST_F(Command, CommandsRunAtOnceOnOneProjectKeepEveryChange)
{
    makeProject();
    // Eight programs that each change another part of the project, started together: a save
    // that works on a copy read before another program's save would drop that program's change.
    constexpr int kPrograms = 8;
    for (int round = 0; round < 3; ++round) {
        std::vector<std::vector<std::string>> commands;
        for (int i = 0; i < kPrograms; ++i) {
            // Keys differ between programs and between rounds, for example 205 for program 5 of
            // round 2, so a lost change cannot be covered up by an entry from another program or
            // an earlier round.
            const std::string key = std::to_string(round * 100 + i);
            // Programs 3 and 7 run the breakpoint command, which reads and saves the project too,
            // so the two commands must respect the same lock or order.
            if (i % 4 == 3)
                commands.push_back({"breakpoint", project, key});
            else
                commands.push_back({"set", project, "m_mapBreakpointData[" + key + "]=" + key});
        }
        // Returns when all the programs have ended. The project is shown after that, so a missing
        // entry is a lost change and not one still to come.
        const std::vector<ProgramRun> runs = RunBrindleProgramsAtOnce(commands);
        for (const ProgramRun& run : runs)
            EXPECT_EQ(run.status, 0) << run.err;
        const std::string shown = show().out;
        for (int i = 0; i < kPrograms; ++i) {
            // The breakpoint command leaves no map line of its own to look for, so its exit status
            // is all that is checked.
            if (i % 4 == 3)
                continue;
            const std::string key = std::to_string(round * 100 + i);
            EXPECT_NE(shown.find("m_mapBreakpointData[" + key + "]=" + key + "\n"), std::string::npos)
                << "round " << round << ": the change of program " << i << " was lost";
        }
    }
}

TEST_F(Command, SavingGoesThroughALinkHonoursTheWriteBitAndClearsStaleTemporaries)
{
    makeProject();
    // Through a symbolic link: the link stays, the project it names changes.
    const fs::path link = folder / "link.brx";
    // The link's target is a relative name, which the system resolves from the link's own folder
    // and not from the folder the program runs in.
    fs::create_symlink("project.brx", link);
    // "new --force" comes last because it puts the default settings back. The font size is read
    // inside the loop, straight after set, and through the real file name, so it shows that the
    // linked project was changed and not the link.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"set", link.string(), "m_nFontSize=13"},
          std::vector<std::string>{"breakpoint", link.string(), "600"},
          std::vector<std::string>{"new", link.string(), "--force"}}) {
        const ProgramRun run = RunBrindleProgram(command);
        ASSERT_EQ(run.status, 0) << command[0] << ": " << run.err;
        EXPECT_TRUE(fs::is_symlink(link)) << command[0];
        if (command[0] == "set") {
            EXPECT_NE(show().out.find("m_nFontSize=13\n"), std::string::npos);
        }
    }

    // A temporary file left by a killed save of this project goes; those of other files and
    // files of other names stay.
    const std::vector<std::string> stale = {".project.brx.brindle-Ab12Cd", ".project.brx.brindle-zzzzzz"};
    // Each name misses the pattern in one point: another project's name, something other than six
    // characters after "brindle-", and no "brindle-" at all. Removing any of them would delete a
    // file that is not a leftover of this project.
    const std::vector<std::string> kept = {".other.brx.brindle-Ab12Cd", ".project.brx.brindle-notes.txt",
                                           ".project.brx.Ab12Cd"};
    for (const std::string& name : stale)
        writeFile(folder / name, "half a project");
    for (const std::string& name : kept)
        writeFile(folder / name, "mine");
    ASSERT_EQ(RunBrindleProgram({"set", project, "m_nFontSize=14"}).status, 0);
    for (const std::string& name : stale)
        EXPECT_FALSE(fs::exists(folder / name)) << name;
    for (const std::string& name : kept)
        EXPECT_EQ(ReadFileBytes(folder / name), "mine") << name;

    // A read-only project is not replaced, even for a user whom the system would let write it.
    chmod(project.c_str(), 0444);
    const std::string before = ReadFileBytes(project);
    for (const std::string& named : {project, link.string()}) {
        const ProgramRun run = RunBrindleProgram({"set", named, "m_nFontSize=15"});
        EXPECT_EQ(run.status, 1) << named;
        // The message names project.brx for the link as well: the link is followed first and the
        // file behind it is the one judged.
        EXPECT_NE(run.err.find("project.brx: the file is read-only"), std::string::npos) << run.err;
        EXPECT_EQ(ReadFileBytes(project), before);
    }
    // Force allows replacing an existing project, but it does not override the read-only mode.
    const ProgramRun replaced = RunBrindleProgram({"new", project, "--force"});
    EXPECT_EQ(replaced.status, 1);
    EXPECT_EQ(ReadFileBytes(project), before);
    chmod(project.c_str(), 0600);
}

TEST_F(Command, WhatIsReadStopsAtWhatAProjectOrSiteTextCanBe)
{
    makeProject();
    const std::string before = ReadFileBytes(project);
    // A file that says it is too long is refused before it is read; a stream, once it passes the limit.
    const fs::path huge = folder / "huge.brx";
    writeFile(huge, "");
    // Setting the size writes no data, so on file systems with sparse files the huge file takes
    // hardly any room. One byte over the limit is the smallest size that must be refused; the
    // events file below is likewise 256 MiB and one byte.
    fs::resize_file(huge, (std::uintmax_t{1} << 30) + 1);
    const fs::path events = folder / "events.csv";
    writeFile(events, "");
    fs::resize_file(events, (std::uintmax_t{256} << 20) + 1);
    struct Case {
        std::vector<std::string> command;
        std::string says;
    };
    // /dev/zero reports no length and never ends, so the limit must be counted while reading or
    // the program would not return. The limits belong to the kind of input, not to the command: 1
    // GiB for a project and 256 MiB for a site text or an events file.
    for (const Case& c : {Case{{"show", huge.string()}, huge.string() + ": larger than 1 GiB, more than a project file can be"},
                          Case{{"set", huge.string(), "m_nFontSize=3"}, huge.string() + ": larger than 1 GiB"},
                          Case{{"show", "/dev/zero"}, "/dev/zero: larger than 1 GiB, more than a project file can be"},
                          Case{{"site", project, huge.string()}, "larger than 256 MiB, more than a site structure text can be"},
                          Case{{"site", project, "/dev/zero"}, "/dev/zero: larger than 256 MiB"},
                          Case{{"import", project, events.string()}, events.string() + ": is larger than the 256 MiB an events file may be"}}) {
        const ProgramRun run = RunBrindleProgram(c.command);
        EXPECT_EQ(run.status, 1) << c.command[0] << " " << c.command[1];
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(lines(run.err).size(), 1u) << run.err;
    }
    EXPECT_EQ(ReadFileBytes(project), before);
}

// Another program cuts a large project short in place while a command reads it (cp over a
// project truncates it first): the command ends with a clear error or, when it was done first,
// as usual; it never crashes, and it never puts back a file over the other program's.
TEST_F(Command, AProjectCutShortByAnotherProgramWhileACommandReadsItIsAnError)
{
    makeProject();
    CProject made = CProject::Load(project);
    ExtensionRecord record = ExtensionRecord::Decode(made.m_objects.at(0).record.Bytes());
    const auto items = RecordItems();
    const auto eventsItem = static_cast<std::size_t>(std::find_if(items.begin(), items.end(), [](const RecordItem& i) {
                                                         return std::string_view(i.name) == "m_arrEvents";
                                                     }) - items.begin());
    // The events are added behind the samples to make the file large. Their dates, times and
    // colour are well formed, so the output of the commands stays small and the limit on the error
    // text further down holds.
    for (int i = 0; i < 25000; ++i)
        record.m_values.at(eventsItem).list.push_back(
            CString::FromUtf8("Event " + std::to_string(i) + "|2024-01-02|10:00|2024-01-02|11:00|#FF0000||a description"));
    made.m_objects.at(0).record = record.Encode();
    made.Save(project);
    // The whole project is kept aside because every trial leaves a file of 1000 bytes behind. It
    // is copied back before the timing run and before each trial.
    const fs::path backup = folder / "backup.brx";
    fs::copy_file(project, backup);
    ASSERT_GT(fs::file_size(backup), std::uintmax_t{2} << 20) << "large enough to be mapped";

    constexpr int kTrials = 12;
    int cutWhileRead = 0;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"show", project}, {"set", project, "m_nFontSize=12"},
          {"publish", project, "-o", (folder / "out").string()}, {"export", project, "-o", (folder / "out.ics").string()}}) {
        // The trials cut the file at points spread over the time the command takes on its own.
        fs::copy_file(backup, project, fs::copy_options::overwrite_existing);
        const auto started = std::chrono::steady_clock::now();
        const ProgramRun whole = RunBrindleProgram(args);
        ASSERT_EQ(whole.status, 0) << args[0] << ": " << whole.err;
        // The time of one undisturbed run is the scale for the trials of this command, since
        // publish and show may take quite different times.
        const auto takes = std::chrono::steady_clock::now() - started;
        for (int trial = 0; trial < kTrials; ++trial) {
            fs::copy_file(backup, project, fs::copy_options::overwrite_existing);
            const StartedProgram program = StartBrindleProgram(args);
            // Trial 0 cuts at once, trial 6 after half the measured time and trial 11 after eleven
            // twelfths. For a command that takes 120 ms the cuts fall at 0, 10, 20 and so on up to
            // 110 ms.
            std::this_thread::sleep_for(takes * trial / kTrials);
            // Shortens the same file in place instead of replacing it. A program that has the file
            // mapped into memory then gets a bus error when it touches a page beyond the new end,
            // which is the case brindle has to turn into an error message.
            ASSERT_EQ(::truncate(project.c_str(), 1000), 0);
            const ProgramRun run = FinishBrindleProgram(program);
            const std::string what = args[0] + ", trial " + std::to_string(trial) + ": " + run.err.substr(0, 2000);
            // Either end is right, depending on whether the command was done before the cut. A
            // crash would show as another status.
            EXPECT_TRUE(run.status == 0 || run.status == 1) << "exit status " << run.status << ": " << what;
            EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << what;
            // The error is the last line; warnings about the events may come before it.
            if (run.status == 1 && !lines(run.err).empty()) {
                EXPECT_EQ(lines(run.err).back().rfind("brindle: " + project + ": ", 0), 0u) << what;
            }
            // Counts the trials that hit the moment being tested, over all four commands. Timing
            // decides which ones do, so a single trial is not required to.
            if (run.err.find("another program changed the file while brindle read it") != std::string::npos)
                ++cutWhileRead;
            EXPECT_LT(run.err.size(), 1000u) << "nothing is told about what a cut file seemed to hold: " << what.substr(0, 1000);
            // This matters most for set. If it saved before the cut, the cut shortened the new
            // file to 1000 bytes; if it was still reading, it must not save at all. A save after
            // the cut would leave a file of another size.
            EXPECT_EQ(fs::file_size(project), 1000u) << "the other program's file was replaced: " << what;
        }
    }
    // Without one hit, each trial would have been an ordinary run or a plain short file, and the
    // test would have shown nothing about reading.
    EXPECT_GT(cutWhileRead, 0) << "no trial cut the file while a command read it";
}

TEST_F(Command, AProjectTooLargeToBeOpenedAgainIsNotWritten)
{
    makeProject();
    const std::string before = ReadFileBytes(project);
    const CProject loaded = CProject::Load(project);
    // The second argument is the largest size that Save may write. One byte less than needed must
    // throw before the file is touched, and exactly the needed size must pass, which pins the
    // limit as inclusive.
    EXPECT_THROW(loaded.Save(project, before.size() - 1), HostError);
    EXPECT_EQ(ReadFileBytes(project), before);
    loaded.Save(project, before.size());
    // Loading and saving without a change gives the same bytes again, so this also holds after the
    // save that succeeded.
    EXPECT_EQ(ReadFileBytes(project), before);
}

TEST_F(Command, SiteStoresTheStructureTextAndBreakpointAnnouncesTheBreakpoint)
{
    makeProject();
    const std::string site = "<site><page name=\"Home\" url=\"index.html\"/></site>\n";
    writeFile(folder / "site.txt", site);
    ASSERT_EQ(RunBrindleProgram({"site", project, (folder / "site.txt").string()}).status, 0);
    EXPECT_EQ(CProject::Load(project).m_strSiteStructure.ToUtf8(), site);
    EXPECT_EQ(RunBrindleProgram({"site", project, (folder / "none.txt").string()}).status, 1);

    // The map links a breakpoint to a font size. Announcing 1200, which has no entry, leaves the
    // size at 10; announcing 480, set here to 8, brings 8 into m_nFontSize.
    ASSERT_EQ(RunBrindleProgram({"set", project, "m_mapBreakpointData[480]=8"}).status, 0);
    ASSERT_EQ(RunBrindleProgram({"breakpoint", project, "1200"}).status, 0);
    EXPECT_NE(show().out.find("m_nFontSize=10\n"), std::string::npos) << "no size kept for 1200";
    ASSERT_EQ(RunBrindleProgram({"breakpoint", project, "480"}).status, 0);
    EXPECT_NE(show().out.find("m_nFontSize=8\n"), std::string::npos);
}

// The project's file name is the page's title: markup in it stays text.
TEST_F(Command, TheTitleHoldsTheProjectNameAsText)
{
    struct Case {
        const char* file;
        const char* title;
    };
    // The title is the file name without ".brx". A file name cannot hold a '/', so the script case
    // has no closing tag, but an opening one would be enough to turn the rest of the page into
    // script.
    for (const Case& c : {Case{"Summer events.brx", "Summer events"},
                          Case{"<script>alert(1)<.brx", "&lt;script&gt;alert(1)&lt;"},
                          Case{"a&b \"quoted\" >x.brx", "a&amp;b &quot;quoted&quot; &gt;x"}}) {
        const std::string named = (folder / c.file).string();
        ASSERT_EQ(RunBrindleProgram({"new", named}).status, 0) << c.file;
        const fs::path out = folder / "site";
        fs::remove_all(out);
        const ProgramRun run = RunBrindleProgram({"publish", named, "-o", out.string()});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string page = ReadFileBytes(out / "index.html");
        EXPECT_NE(page.find(std::string("\r\n<title>") + c.title + "</title>\r\n"), std::string::npos) << c.file;
        // Looks at the whole page and not just the title, since the name is used as the page's
        // heading too.
        EXPECT_EQ(page.find("<script>alert"), std::string::npos) << c.file;
    }
}

TEST_F(Command, PublishWritesACompletePageWithTheElementId)
{
    makeProject();
    const fs::path out = folder / "site";
    const ProgramRun run = RunBrindleProgram({"publish", project, "-o", out.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, (out / "index.html").string() + "\n");
    const std::string page = ReadFileBytes(out / "index.html");
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\r\n", 0), 0u);
    const auto head = page.find("<head>");
    const auto headEnd = page.find("</head>");
    // The lists are the page's main content, under its heading.
    const auto body = page.find("<body>\r\n<main>\r\n<h1>project</h1>\r\n<div id=\"docket1\">\r\n</div>\r\n</main>\r\n</body>");
    EXPECT_LT(head, headEnd);
    EXPECT_NE(body, std::string::npos) << page;
    EXPECT_GT(body, headEnd);
    // The page is made from text with $ID$ in place of the element number. One left over would
    // mean a style rule or script that does not find the element docket1.
    EXPECT_EQ(page.find("$ID$"), std::string::npos);
    // Style and script are searched without regard to capitals. Lowering letters does not change
    // the length, so positions in this copy can be compared with positions in the page itself.
    std::string lower = page;
    // The parameter is an unsigned char because std::tolower is undefined for the negative values
    // that a plain char can have for bytes above 0x7F.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const auto style = lower.find("<style>\r\n#docket1");
    const auto script = lower.find("<script");
    // find gives npos, the largest possible value, for a text that is missing, so a missing style
    // or script fails the comparison with the end of the head.
    EXPECT_TRUE(head < style && style < headEnd) << "the stylesheet belongs in the head";
    EXPECT_TRUE(style < script && script < headEnd) << "the script block belongs in the head";
    EXPECT_FALSE(fs::exists(out / "index.php"));
}

TEST_F(Command, OnlineSourcesArePublishedAsPhpAndLocalFilesAreCopied)
{
    makeProject();
    // Each of these sources is read on the web server, which needs a PHP page. A folder of its own
    // for each source makes sure that the index.php found was written by this run.
    for (const char* source : {"1", "2", "4"}) {
        ASSERT_EQ(RunBrindleProgram({"set", project, std::string("m_nDataSource=") + source}).status, 0);
        const fs::path out = folder / (std::string("online") + source);
        const ProgramRun run = RunBrindleProgram({"publish", project, "-o", out.string()});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(fs::exists(out / "index.php")) << source;
        EXPECT_FALSE(fs::exists(out / "index.html")) << source;
    }

    // Eight fields with the default separator ';', of which only the title and the date are
    // filled.
    writeFile(folder / "events.csv", "A;2024-01-01;;;;;;\r\n");
    ASSERT_EQ(RunBrindleProgram({"set", project, "m_nDataSource=0", "m_strFileName=events.csv"}).status, 0);
    // The relative file name is the project's, whatever folder brindle runs in and however the
    // project itself is named.
    ASSERT_NE(fs::current_path(), folder);
    const std::string elsewhere = folder.parent_path().string();
    // The second round names the project relative to the parent folder and runs the program there.
    // If events.csv were looked up from the running folder or by the project's typed name alone,
    // it would not be found.
    const std::string relativeProject = (folder.filename() / "project.brx").string();
    for (const std::string& named : {project, relativeProject}) {
        const fs::path out = folder / "local";
        // Clears the first round's output, so the copy and the page must come from the run being
        // checked.
        fs::remove_all(out);
        const ProgramRun run = RunBrindleProgram({"publish", named, "-o", out.string()}, elsewhere);
        ASSERT_EQ(run.status, 0) << named << ": " << run.err;
        EXPECT_EQ(ReadFileBytes(out / "data" / "events.csv"), "A;2024-01-01;;;;;;\r\n") << "csv|data is a default folder";
        EXPECT_NE(ReadFileBytes(out / "index.html").find("      title: 'A',\r\n      description: '',\r\n      date: '2024-01-01',"),
                  std::string::npos)
            << named << ": the page holds the file's events";
    }

    // A file inside the publish folder is its own copy.
    const fs::path site = folder / "site";
    // Here the source and the place to copy it to are the same file. A copy that opened its target
    // for writing first would empty the source, so the content is compared after publishing and no
    // warning may appear.
    fs::create_directories(site / "data");
    writeFile(site / "data" / "inside.csv", "Inside;2024-03-01;;;;;;\r\n");
    ASSERT_EQ(RunBrindleProgram({"set", project, "m_strFileName=site/data/inside.csv"}).status, 0);
    const ProgramRun inside = RunBrindleProgram({"publish", project, "-o", site.string()});
    ASSERT_EQ(inside.status, 0) << inside.err;
    EXPECT_EQ(inside.err, "");
    EXPECT_EQ(ReadFileBytes(site / "data" / "inside.csv"), "Inside;2024-03-01;;;;;;\r\n");
    EXPECT_NE(ReadFileBytes(site / "index.html").find("title: 'Inside'"), std::string::npos);
}

// Republishing copies a local file again only when the copy differs from it: an unchanged copy is
// left as it is, and one that differs only in a byte or in its permissions is replaced.
TEST_F(Command, RepublishingReplacesACopyOfTheLocalFileOnlyWhenItDiffers)
{
    makeProject();
    writeFile(folder / "events.csv", "A;2024-01-01;;;;;;\r\n");
    ASSERT_EQ(RunBrindleProgram({"set", project, "m_nDataSource=0", "m_strFileName=events.csv"}).status, 0);
    const fs::path out = folder / "out";
    const fs::path copy = out / "data" / "events.csv";
    const auto publish = [&] {
        const ProgramRun run = RunBrindleProgram({"publish", project, "-o", out.string()});
        ASSERT_EQ(run.status, 0) << run.err;
    };
    // Gives 0 for a missing file, which the first check after publishing rules out. A replaced
    // copy is a new file with another number, while one left alone keeps its number.
    const auto inodeOf = [](const fs::path& path) {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    };
    publish();
    const ino_t first = inodeOf(copy);
    ASSERT_NE(first, 0u);
    const fs::file_time_type written = fs::last_write_time(copy);

    publish();
    EXPECT_EQ(inodeOf(copy), first);
    EXPECT_EQ(fs::last_write_time(copy), written) << "an unchanged copy is not written again";

    struct Change {
        const char* what;
        std::function<void()> apply;
        std::string expected;
    };
    // The changes build on each other. The source gets a 'B' first; then the copy alone is spoilt
    // with an 'X' and must return to 'B'; last, only the permissions change. The two byte changes
    // keep the size, so comparing sizes would not notice them.
    const std::vector<Change> changes = {
        {"a byte of the source, same size", [&] { writeFile(folder / "events.csv", "B;2024-01-01;;;;;;\r\n"); },
         "B;2024-01-01;;;;;;\r\n"},
        {"a byte of the copy, same size", [&] { writeFile(copy, "X;2024-01-01;;;;;;\r\n"); },
         "B;2024-01-01;;;;;;\r\n"},
        {"the source's permissions", [&] { fs::permissions(folder / "events.csv", fs::perms::owner_all); },
         "B;2024-01-01;;;;;;\r\n"},
    };
    for (const Change& change : changes) {
        change.apply();
        publish();
        EXPECT_EQ(ReadFileBytes(copy), change.expected) << change.what;
        // The copy takes over the source's permissions, so they are compared after all three
        // changes and not just the last.
        EXPECT_EQ(fs::status(copy).permissions(), fs::status(folder / "events.csv").permissions()) << change.what;
    }
}

// Every way a local source can fail gives the same: the page with an empty list, one warning that
// names the object, the file or table and what to change, exit status 0, and none of the
// database driver's own output.
TEST_F(Command, ALocalSourceThatCannotBeReadIsPublishedEmptyWithOneWarning)
{
    makeProject();
    // Two driver configurations are prepared: one registers the Access driver under its name, the
    // other, in "none", is empty. The environment points unixODBC to them, so the result does not
    // depend on what the machine has registered.
    const fs::path odbc = folder / "odbc";
    fs::create_directories(odbc / "none");
    writeFile(odbc / "odbcinst.ini", "[Microsoft Access Driver (*.mdb)]\nDriver=" ACCESS_DRIVER_LIBRARY "\n");
    writeFile(odbc / "odbc.ini", "");
    writeFile(odbc / "none" / "odbcinst.ini", "");
    writeFile(odbc / "none" / "odbc.ini", "");
    const test_support::ScopedEnvironment odbcIni("ODBCINI", (odbc / "odbc.ini").string());
    test_support::ScopedEnvironment odbcSysIni("ODBCSYSINI", odbc.string());
    writeFile(folder / "junk.mdb", "not a database\n");
    // Opening a pipe for reading waits until someone writes to it. The program must look at the
    // kind of file before it opens it, or this case would hang.
    ASSERT_EQ(mkfifo((folder / "fifo.csv").c_str(), 0600), 0);
    const std::string events = FIXTURES_DIR "/events.mdb";
    ASSERT_TRUE(fs::is_regular_file(events));

    struct Case {
        const char* what;
        std::vector<std::string> settings;
        std::string says;
        // True unless a case says otherwise; the last case sets it to false to test a database
        // that is fine with no driver to read it.
        bool driverRegistered = true;
    };
    const Case cases[] = {
        {"no CSV file", {"m_nDataSource=0", "m_strFileName="}, "no file is set for its CSV file"},
        {"a missing CSV file", {"m_nDataSource=0", "m_strFileName=missing.csv"},
         "the CSV file " + (folder / "missing.csv").string() + " does not exist"},
        {"a pipe", {"m_nDataSource=0", "m_strFileName=fifo.csv"}, "fifo.csv is not a regular file"},
        {"a folder", {"m_nDataSource=3", "m_strFileName=odbc"}, "odbc is not a regular file"},
        {"no database", {"m_nDataSource=3", "m_strFileName=", "m_strTable=Events"},
         "no file is set for its Access database"},
        {"a missing database", {"m_nDataSource=3", "m_strFileName=gone.mdb", "m_strTable=Events"},
         "the Access database " + (folder / "gone.mdb").string() + " does not exist"},
        {"not a database", {"m_nDataSource=3", "m_strFileName=junk.mdb", "m_strTable=Events"},
         "junk.mdb is not a database the driver can open"},
        {"a misspelt table", {"m_nDataSource=3", "m_strFileName=" + events, "m_strTable=Evnets"},
         "the table 'Evnets' of the Access database " + events + " cannot be read"},
        {"no table", {"m_nDataSource=3", "m_strFileName=" + events, "m_strTable="},
         "no table of the Access database " + events + " is set"},
        {"no driver", {"m_nDataSource=3", "m_strFileName=" + events, "m_strTable=Events"},
         "the ODBC driver \"Microsoft Access Driver (*.mdb)\" is not installed or not registered", false},
    };
    for (const Case& c : cases) {
        // The started program inherits the environment of this process, so changing it here
        // chooses the driver configuration for the next publish.
        odbcSysIni.Set((c.driverRegistered ? odbc : odbc / "none").string());
        std::vector<std::string> set = {"set", project};
        set.insert(set.end(), c.settings.begin(), c.settings.end());
        ASSERT_EQ(RunBrindleProgram(set).status, 0) << c.what;
        const fs::path out = folder / "out";
        const ProgramRun run = RunBrindleProgram({"publish", project, "-o", out.string()});
        EXPECT_EQ(run.status, 0) << c.what << ": " << run.err;
        // One line in all is what shows that the driver and its manager did not print messages of
        // their own next to brindle's warning.
        EXPECT_EQ(lines(run.err).size(), 1u) << c.what << ": " << run.err;
        EXPECT_EQ(run.err.rfind("brindle: warning: object 1: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find("; the page lists no events ("), std::string::npos) << run.err;
        const std::string page = ReadFileBytes(out / "index.html");
        EXPECT_NE(page.find("</html>"), std::string::npos) << c.what;
        // An event in the page's script starts with its title, so the absence of that text means
        // an empty list. The closing tag checked before it shows that the page was still written
        // to its end.
        EXPECT_EQ(page.find("title: '"), std::string::npos) << c.what << ": the list is empty";
        EXPECT_FALSE(fs::exists(out / "data" / "missing.csv"));
    }

    // The same database and table, readable: the events, and no word but the check's about the
    // one badge colour (#00FF00) that white text cannot be read on.
    odbcSysIni.Set(odbc.string());
    ASSERT_EQ(RunBrindleProgram({"set", project, "m_nDataSource=3", "m_strFileName=" + events, "m_strTable=Events"}).status, 0);
    const ProgramRun good = RunBrindleProgram({"publish", project, "-o", (folder / "good").string()});
    EXPECT_EQ(good.status, 0);
    ASSERT_EQ(lines(good.err).size(), 1u) << good.err;
    // The figure follows from the usual contrast formula: white has luminance 1 and #00FF00 has
    // 0.7152, so (1 + 0.05) / (0.7152 + 0.05) is 1.37.
    EXPECT_NE(good.err.find("row 2: the badge text #FFFFFF on the colour '#00FF00' of 'No link' has a contrast of 1.37:1"),
              std::string::npos) << good.err;
    EXPECT_NE(ReadFileBytes(folder / "good" / "index.html").find("title: '"), std::string::npos);
}

// A machine where nothing registers the Access driver (an ODBC configuration folder with no
// files in it): check and publish each name the command that registers it.
TEST_F(Command, WithoutTheAccessDriverCheckAndPublishSayWhatToRun)
{
    makeProject();
    const fs::path odbc = folder / "no-odbc-configuration";
    fs::create_directories(odbc);
    ASSERT_EQ(RunBrindleProgram({"set", project, "m_nDataSource=3", "m_strFileName=" FIXTURES_DIR "/events.mdb",
                                 "m_strTable=Events"})
                  .status,
              0);
    // The environment objects live in the lambda, so both are gone before anything is checked. The
    // braces of the pair make check run before publish, and the names bound here follow that
    // order.
    const auto [check, publish] = [&] {
        const test_support::ScopedEnvironment odbcSysIni("ODBCSYSINI", odbc.string());
        const test_support::ScopedEnvironment odbcIni("ODBCINI", (odbc / "odbc.ini").string());
        return std::pair{RunBrindleProgram({"check", project}),
                         RunBrindleProgram({"publish", project, "-o", (folder / "out").string()})};
    }();

    // The same advice is expected in two wordings: a sentence of its own in check's output, and a
    // remark in brackets inside publish's single warning.
    const std::string advice = "run tools/install-deps from the Docket sources, which calls odbcinst -i -d";
    EXPECT_NE(check.out.find("Can't open lib 'Microsoft Access Driver (*.mdb)'"), std::string::npos) << check.out;
    EXPECT_NE(check.out.find("To register the driver, " + advice + "."), std::string::npos) << check.out << check.err;
    EXPECT_EQ(publish.status, 0) << publish.err;
    EXPECT_NE(publish.err.find("(to register the driver, " + advice + ")"), std::string::npos) << publish.err;
}

TEST_F(Command, PublishingLeavesAPageThatItDidNotWriteAloneUnlessForced)
{
    makeProject();
    struct Case {
        const char* dataSource;
        const char* authorsPage;
        const char* written;
    };
    // An author's page is in the way whichever kind it is: an index.php blocks a project that
    // would write index.html, and the other way round. The cases pair both kinds of page with both
    // kinds of result.
    for (const Case& c : {Case{"1", "index.html", "index.php"}, Case{"5", "index.html", "index.html"},
                          Case{"5", "index.php", "index.html"}, Case{"4", "index.php", "index.php"}}) {
        const fs::path out = folder / (std::string("site-") + c.dataSource + "-" + c.authorsPage);
        fs::create_directories(out);
        writeFile(out / c.authorsPage, "<p>my own page</p>\n");
        ASSERT_EQ(RunBrindleProgram({"set", project, std::string("m_nDataSource=") + c.dataSource}).status, 0);
        const ProgramRun refused = RunBrindleProgram({"publish", project, "-o", out.string()});
        EXPECT_EQ(refused.status, 1) << c.authorsPage;
        // Warnings about the event list (an online source without an address) may come first.
        const std::string refusal = "brindle: " + (out / c.authorsPage).string() +
                                    ": a page that brindle did not publish is in the way; move it, or publish "
                                    "with --force to replace it\n";
        EXPECT_TRUE(refused.err.ends_with(refusal)) << refused.err;
        EXPECT_EQ(ReadFileBytes(out / c.authorsPage), "<p>my own page</p>\n");
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(out))
            left.push_back(entry.path().filename().string());
        // The folder holds the author's page and nothing else, not even a publication record, so
        // the refusal comes before the first file is written.
        EXPECT_EQ(left, std::vector<std::string>{c.authorsPage}) << "nothing else was written";

        const ProgramRun forced = RunBrindleProgram({"publish", project, "-o", out.string(), "--force"});
        ASSERT_EQ(forced.status, 0) << forced.err;
        EXPECT_NE(ReadFileBytes(out / c.written).find("<!DOCTYPE html>"), std::string::npos);
        // With force, the old page goes when its name differs from the one written. For source 1
        // over index.html, index.php is written and index.html must be gone; where the names
        // agree, the page has simply been replaced.
        EXPECT_EQ(fs::exists(out / c.authorsPage), std::string(c.authorsPage) == c.written);
        EXPECT_EQ(ReadFileBytes(out / ".brindle-published"), std::string(c.written) + "\n");
    }
}

TEST_F(Command, PublishPrintsTheFindingsFirstWhetherItSucceedsOrFails)
{
    makeProject();
    writeFile(folder / "events.csv", "From the file;2024-13-01;;;;;;\r\n");
    const struct {
        std::vector<std::string> settings;
        std::string finding;
    } cases[] = {
        {{"m_nDataSource=5", "m_arrEvents=", "m_arrEvents[0]=From the list|2024-13-01||||||"},
         "m_arrEvents[0]: 2024-13-01 is no day of the calendar"},
        {{"m_nDataSource=0", "m_strFileName=events.csv", "m_strSeparator=;"},
         "line 1: 2024-13-01 is no day of the calendar"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> set = {"set", project};
        set.insert(set.end(), c.settings.begin(), c.settings.end());
        ASSERT_EQ(RunBrindleProgram(set).status, 0);
        const fs::path out = folder / ("site-" + c.settings.front());
        fs::create_directories(out);
        writeFile(out / "index.html", "<p>my own page</p>\n");

        const ProgramRun refused = RunBrindleProgram({"publish", project, "-o", out.string()});
        EXPECT_EQ(refused.status, 1);
        const std::vector<std::string> said = lines(refused.err);
        // The order is the point here: first the finding about the event, then the refusal,
        // although the refusal alone ends the command. The user sees both in one run.
        ASSERT_EQ(said.size(), 2u) << refused.err;
        EXPECT_TRUE(said[0].ends_with(c.finding)) << said[0];
        EXPECT_NE(said[1].find("a page that brindle did not publish is in the way"), std::string::npos) << said[1];

        const ProgramRun forced = RunBrindleProgram({"publish", project, "-o", out.string(), "--force"});
        ASSERT_EQ(forced.status, 0) << forced.err;
        ASSERT_EQ(lines(forced.err).size(), 1u) << forced.err;
        EXPECT_TRUE(lines(forced.err)[0].ends_with(c.finding)) << forced.err;
        // Findings go to the error output, and the path of the page stays alone on the standard
        // output, where a script can read it.
        EXPECT_EQ(forced.out, (out / "index.html").string() + "\n");
    }
}

TEST_F(Command, APublicationRecordMayFillItsWholeRoomAndNoMore)
{
    makeProject();
    constexpr std::size_t kRoom = std::size_t{1} << 20;
    for (const std::size_t size : {kRoom, kRoom + 1}) {
        const fs::path out = folder / ("site-" + std::to_string(size));
        fs::create_directories(out);
        writeFile(out / "index.html", "<p>published before</p>\n");
        // An earlier record: the page, then blank lines up to the size.
        const std::string record = "index.html\n";
        // The record names index.html, so the page beside it counts as published by brindle and is
        // replaced without --force. The padding is the size less the 11 bytes of the first line,
        // giving a file of exactly 1048576 bytes or one more.
        writeFile(out / ".brindle-published", record + std::string(size - record.size(), '\n'));
        const ProgramRun run = RunBrindleProgram({"publish", project, "-o", out.string()});
        if (size == kRoom) {
            EXPECT_EQ(run.status, 0) << run.err;
            EXPECT_NE(ReadFileBytes(out / "index.html").find("<!DOCTYPE html>"), std::string::npos);
        } else {
            EXPECT_EQ(run.status, 1);
            EXPECT_NE(run.err.find(".brindle-published: larger than"), std::string::npos) << run.err;
            // A record that cannot be read in full does not prove who wrote the page, so the page
            // stays as it was.
            EXPECT_EQ(ReadFileBytes(out / "index.html"), "<p>published before</p>\n");
        }
    }
}

TEST_F(Command, RepublishingAfterASourceChangeLeavesOnlyTheNewKindOfPage)
{
    makeProject();
    const fs::path out = folder / "site";
    // The order makes the page change from PHP to HTML and back to PHP. No --force is given: the
    // old page may be removed because the publication record names it.
    for (const char* source : {"1", "5", "4"}) {
        ASSERT_EQ(RunBrindleProgram({"set", project, std::string("m_nDataSource=") + source}).status, 0);
        const ProgramRun run = RunBrindleProgram({"publish", project, "-o", out.string()});
        ASSERT_EQ(run.status, 0) << run.err;
        const bool online = std::string(source) != "5";
        EXPECT_EQ(fs::exists(out / "index.php"), online) << source;
        EXPECT_EQ(fs::exists(out / "index.html"), !online) << source;
    }
}

TEST_F(Command, PublishFoldersCannotLeadOutOfThePublishFolder)
{
    makeProject();
    writeFile(folder / "events.csv", "x\r\n");
    ASSERT_EQ(RunBrindleProgram({"set", project, "m_nDataSource=0", "m_strFileName=events.csv"}).status, 0);
    // An entry pairs a file extension with a folder below the publish folder. The three try a
    // parent step, an absolute path and parent steps written with backslashes; the last one, read
    // as a/../../escaped, ends in the same place as ../escaped.
    for (const char* entry : {"csv|../escaped", "csv|/tmp/escaped", "csv|a\\..\\..\\escaped"}) {
        CProject changed = CProject::Load(project);
        changed.m_publishFolders = {CString::FromUtf8(entry)};
        changed.Save(project);
        const ProgramRun run = RunBrindleProgram({"publish", project, "-o", (folder / "out").string()});
        EXPECT_EQ(run.status, 1) << entry;
        EXPECT_FALSE(fs::exists(folder / "escaped")) << entry;
        // The folder is judged before the page is written, so a bad entry leaves no half of a
        // publication behind.
        EXPECT_FALSE(fs::exists(folder / "out" / "index.html")) << "nothing is published: " << entry;
    }
}

// Links planted in the publish folder: publishing replaces a link to a file by its own file and
// writes through none, and refuses a sub-folder that is a link out of the publish folder.
TEST_F(Command, PublishingWritesOnlyRegularFilesInsideThePublishFolder)
{
    makeProject();
    writeFile(folder / "events.csv", "A;2024-01-01;;;;;;\r\n");
    ASSERT_EQ(RunBrindleProgram({"set", project, "m_nDataSource=0", "m_strFileName=events.csv"}).status, 0);
    const fs::path outside = folder / "outside";
    fs::create_directories(outside);
    for (const char* name : {"v3.csv", "page.html", "record"})
        writeFile(outside / name, "theirs");

    const fs::path out = folder / "out";
    fs::create_directories(out / "data");
    // A relative link target is resolved from the folder that holds the link. From out/data it
    // takes two steps up to reach "outside", from out just one.
    fs::create_symlink("../../outside/v3.csv", out / "data" / "events.csv");
    fs::create_symlink("../outside/page.html", out / "index.html");
    fs::create_symlink("../outside/record", out / ".brindle-published");
    // Force is needed because the planted record does not name index.html, so the page would
    // otherwise count as the author's.
    const ProgramRun run = RunBrindleProgram({"publish", project, "-o", out.string(), "--force"});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* name : {"v3.csv", "page.html", "record"})
        EXPECT_EQ(ReadFileBytes(outside / name), "theirs") << name << " was written through a link";
    // symlink_status looks at the name itself. The usual is_regular_file on a path follows links
    // and would be true for a link to a regular file as well.
    for (const fs::path& written : {out / "data" / "events.csv", out / "index.html", out / ".brindle-published"})
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(written))) << written;
    EXPECT_EQ(ReadFileBytes(out / "data" / "events.csv"), "A;2024-01-01;;;;;;\r\n");

    const fs::path linked = folder / "linked";
    fs::create_directories(linked);
    // A linked file can be replaced by a file, but replacing a linked folder would not be enough
    // to tell where its contents belong, so publishing stops and nothing is written on either side
    // of the link.
    fs::create_symlink("../outside", linked / "data");
    const ProgramRun refused = RunBrindleProgram({"publish", project, "-o", linked.string()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find((linked / "data").string() + ": is a link or a file, not a folder"), std::string::npos)
        << refused.err;
    EXPECT_FALSE(fs::exists(outside / "events.csv"));
    EXPECT_FALSE(fs::exists(linked / "index.html"));
}

// A full disk while the page is written, made with a limit on the size of the files brindle may
// write: the page is not there, and the publication record does not name it.
TEST_F(Command, APageThatCouldNotBeWrittenIsNotInThePublicationRecord)
{
    makeProject();
    CProject made = CProject::Load(project);
    ExtensionRecord record = ExtensionRecord::Decode(made.m_objects.at(0).record.Bytes());
    const auto items = RecordItems();
    const auto eventsItem = static_cast<std::size_t>(std::find_if(items.begin(), items.end(), [](const RecordItem& i) {
                                                         return std::string_view(i.name) == "m_arrEvents";
                                                     }) - items.begin());
    // The page has to grow past the limit of 262144 bytes set below. With 20000 events, 14 bytes
    // for each would already do. The project is saved before the limit is in force, so it is not
    // affected itself.
    for (int i = 0; i < 20000; ++i)
        record.m_values.at(eventsItem).list.push_back(CString::FromUtf8("Event " + std::to_string(i) + "|2024-01-02||||||"));
    made.m_objects.at(0).record = record.Encode();
    made.Save(project);

    const fs::path out = folder / "out";
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    // The default action of this signal would end the program at the failing write. An ignored
    // signal stays ignored in a started program, as does the size limit, so both can be set here
    // and act there.
    const auto previousSignal = signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
    rlimit limited = previous;
    // Lowers the soft limit and leaves the hard one alone. A process without special rights may
    // raise its soft limit again up to the hard one, which the restoring call after the run
    // depends on.
    limited.rlim_cur = 256 * 1024;
    setrlimit(RLIMIT_FSIZE, &limited);
    const ProgramRun run = RunBrindleProgram({"publish", project, "-o", out.string()});
    // The limit also holds for this test program, so it is lifted before the checks, which may
    // write reports of their own.
    setrlimit(RLIMIT_FSIZE, &previous);
    signal(SIGXFSZ, previousSignal);

    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("index.html: File too large"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(out / "index.html"));
    // The record may be missing or may exist without the page's name; both are right. What must
    // not happen is a record that claims a page, since a later file of that name would then be
    // replaced without asking.
    const std::string published = fs::exists(out / ".brindle-published") ? ReadFileBytes(out / ".brindle-published") : "";
    EXPECT_EQ(published.find("index.html"), std::string::npos) << "the record names a page that is not there";
    // A page is first written under a temporary name that begins with ".index.html", and none of
    // these may be left after the failure.
    for (const auto& entry : fs::directory_iterator(out))
        EXPECT_EQ(entry.path().filename().string().rfind(".index.html", 0), std::string::npos) << entry.path();
}

// The placeholder as the host's canvas shows it; the pictures stay in the build's screenshots.
TEST_F(Command, DrawShowsTheFramedCaptionCutWithAnEllipsisWhenNarrow)
{
    makeProject();
    fs::create_directories(SCREENSHOT_DIR);
    const std::string wide = std::string(SCREENSHOT_DIR) + "/placeholder-wide.png";
    const std::string narrow = std::string(SCREENSHOT_DIR) + "/placeholder-narrow.png";
    ASSERT_EQ(RunBrindleProgram({"draw", project, "-o", wide, "--size", "160x60"}).status, 0);
    const ProgramRun run = RunBrindleProgram({"draw", project, "-o", narrow, "--size", "30x60"});
    ASSERT_EQ(run.status, 0) << run.err;

    const QImage wideImage(QString::fromStdString(wide));
    const QImage image(QString::fromStdString(narrow));
    ASSERT_EQ(image.size(), QSize(30, 60));
    // The four corners and one point of the top edge carry the default border colour #EBEBEB. The
    // last pixel of a 30 by 60 picture is at 29, 59.
    for (const QPoint corner : {QPoint(0, 0), QPoint(29, 0), QPoint(0, 59), QPoint(29, 59), QPoint(15, 0)})
        EXPECT_EQ(image.pixelColor(corner), QColor(0xEB, 0xEB, 0xEB)) << corner.x() << "," << corner.y();

    // Finds the first and last row with a pixel that is not white, leaving out the one-pixel
    // frame, which would otherwise count as ink in each row. A picture without a caption gives -1
    // for both.
    const auto inkRows = [](const QImage& picture) {
        int first = -1;
        int last = -1;
        for (int y = 1; y < picture.height() - 1; ++y) {
            for (int x = 1; x < picture.width() - 1; ++x) {
                if (picture.pixelColor(x, y) != QColor(Qt::white)) {
                    first = first < 0 ? y : first;
                    last = y;
                    break;
                }
            }
        }
        return std::pair{first, last};
    };
    const auto [top, bottom] = inkRows(image);
    ASSERT_GE(top, 0) << "no caption drawn";
    // A caption that wrapped in the narrow picture would cover more rows than in the wide one.
    // Equal rows show that it was cut instead, with the letters at the same height.
    EXPECT_EQ(inkRows(wideImage), std::pair(top, bottom)) << "one line, at the height of the whole caption";
    // Compares the room above with the room below. With ink from row 25 to 33 of 60, these are 25
    // and 59 - 33 = 26, a difference of 1; up to 4 is allowed because letters need not fill their
    // line evenly.
    EXPECT_LE(std::abs(top - (59 - bottom)), 4) << "centred vertically: " << top << ".." << bottom;
    // The ellipsis: three dots on the baseline, right of what is left of the word.
    int dots = 0;
    bool inDot = false;
    // Goes from the right edge to the left and looks at the two lowest ink rows. A dot is counted
    // where ink begins after a gap, so one that is two columns wide counts once. The walk stops at
    // three, before the letters could add to the number.
    for (int x = 28; x > 0 && dots < 3; --x) {
        const bool ink = image.pixelColor(x, bottom) != QColor(Qt::white) ||
                         image.pixelColor(x, bottom - 1) != QColor(Qt::white);
        dots += ink && !inDot ? 1 : 0;
        inDot = ink;
    }
    EXPECT_EQ(dots, 3);
}

TEST_F(Command, EditSaysWhatItDoesAndNeedsADisplay)
{
    const ProgramRun help = RunBrindleProgram({"edit", "--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* said : {"usage: brindle edit FILE", "OK (or Return) saves", "Cancel, Escape", "close box",
                             "exactly as it was"})
        EXPECT_NE(help.out.find(said), std::string::npos) << said << "\n" << help.out;

    // What the sheet is shown over comes from the display; without one nothing is opened or written.
    makeProject();
    const std::string before = ReadFileBytes(project);
    // The values are copied before they are removed, since the pointer from getenv may not be used
    // after the environment changes.
    const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
    const std::string wayland = std::getenv("WAYLAND_DISPLAY") ? std::getenv("WAYLAND_DISPLAY") : "";
    unsetenv("DISPLAY");
    // Both variables have to go, because the program could open its window through either X11 or
    // Wayland.
    unsetenv("WAYLAND_DISPLAY");
    const ProgramRun run = RunBrindleProgram({"edit", project});
    // The display is put back before the checks, so a failing check cannot leave later tests
    // without it.
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    if (!wayland.empty()) setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("edit needs a display"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFileBytes(project), before);
    EXPECT_EQ(RunBrindleProgram({"edit"}).status, 2);

    // A breakpoint that is no int is a usage error before anything opens.
    for (const char* breakpoint : {"--breakpoint=wide", "--breakpoint=", "--breakpoint=99999999999"}) {
        const ProgramRun refused = RunBrindleProgram({"edit", project, breakpoint});
        EXPECT_EQ(refused.status, 2) << breakpoint << ": " << refused.err;
        EXPECT_EQ(refused.err.rfind("brindle: ", 0), 0u) << refused.err;
    }
    EXPECT_NE(help.out.find("--breakpoint N"), std::string::npos) << help.out;
    EXPECT_EQ(ReadFileBytes(project), before);
}

TEST_F(Command, InfoNamesTheModuleAndWritesItsToolbarBitmap)
{
    const std::string bitmap = (folder / "toolbar.png").string();
    const ProgramRun run = RunBrindleProgram({"info", "--bitmap", bitmap});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "toolbar-text=Docket\ndescription=Docket is a CSS only event viewer\nversion=10\n");
    const std::string png = ReadFileBytes(bitmap);
    ASSERT_GT(png.size(), 26u);
    // IHDR: width, height, then bit depth 8 and colour type 2 (RGB), 24 bits per pixel.
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    // In a PNG the first 8 bytes are the signature, then come 4 of length and the 4 of "IHDR", so
    // the header's data starts at byte 16. Four bytes each of width and height, highest byte
    // first, give 16 by 16, followed by the depth 8 and the colour type 2.
    EXPECT_EQ(std::vector<unsigned char>(png.begin() + 16, png.begin() + 26),
              (std::vector<unsigned char>{0, 0, 0, 16, 0, 0, 0, 16, 8, 2}));
}

TEST_F(Command, AModuleThatCannotBeLoadedIsAnError)
{
    writeFile(folder / "not-a-module.ubrx", "text");
    // One module does not exist, the other is a file that is no library. For both, the message
    // must name the file, since the path may have come from a script and not from the user's own
    // typing.
    for (const std::string& module : {(folder / "absent.ubrx").string(), (folder / "not-a-module.ubrx").string()}) {
        const ProgramRun run = RunBrindleProgram({"--module", module, "info"});
        EXPECT_EQ(run.status, 1) << module;
        EXPECT_EQ(lines(run.err).size(), 1u) << run.err;
        EXPECT_NE(run.err.find(module), std::string::npos) << run.err;
    }
    EXPECT_EQ(RunBrindleProgram({"--module", DOCKET_MODULE_FILE, "info"}).status, 0);
}

}  // namespace

namespace {

// The titles of the events in a published page's script block, in order.
std::vector<std::string> pageTitles(const std::string& page)
{
    std::vector<std::string> titles;
    // The six blanks are the indentation of an event's title in the script block, which keeps
    // other places with "title:" out of the result.
    constexpr std::string_view kKey = "      title: '";
    for (std::size_t at = page.find(kKey); at != std::string::npos; at = page.find(kKey, at + 1)) {
        const std::size_t start = at + kKey.size();
        // A title ends at the quote, comma and line break together. Looking for the quote alone
        // would cut a title that holds an apostrophe.
        titles.push_back(page.substr(start, page.find("',\r\n", start) - start));
    }
    return titles;
}

// The names of the page's structured-data Event items, in order.
std::vector<std::string> structuredNames(const std::string& page)
{
    std::vector<std::string> names;
    const std::size_t block = page.find("<script type=\"application/ld+json\">");
    if (block == std::string::npos)
        return names;
    const std::size_t end = page.find("</script>", block);
    constexpr std::string_view kKey = "\"@type\":\"Event\",\"name\":\"";
    // The comparison with the end keeps the search inside the structured data. It also ends the
    // loop when nothing more is found, because npos is not less than any end.
    for (std::size_t at = page.find(kKey, block); at < end; at = page.find(kKey, at + 1)) {
        const std::size_t start = at + kKey.size();
        // A name ends at the next quotation mark, so this reads names that hold none, as those of
        // the test below.
        names.push_back(page.substr(start, page.find('"', start) - start));
    }
    return names;
}

// Gives the local calendar day and not the UTC one; near midnight the two differ, and an event of
// "today" would then be on the wrong side. The text takes 10 characters and a closing NUL, which
// fits the 16 bytes.
std::string todayText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}


// --upcoming for each source read at publishing: the page's list and its structured data leave
// out what ended before today, the author's own files stay as they are, and nothing is left behind.
TEST_F(Command, PublishUpcomingLeavesOutTheEventsThatEndedBeforeToday)
{
    makeProject();
    const fs::path temporary = folder / "tmp";
    fs::create_directories(temporary);
    // A temporary folder of the test's own makes the later check possible: it must be empty after
    // each publish, which could not be asked of the shared one.
    const test_support::ScopedEnvironment temporaryFolder("TMPDIR", temporary.string());
    const fs::path odbc = folder / "odbc";
    fs::create_directories(odbc);
    writeFile(odbc / "odbcinst.ini", "[Microsoft Access Driver (*.mdb)]\nDriver=" ACCESS_DRIVER_LIBRARY "\n");
    writeFile(odbc / "odbc.ini", "");
    const test_support::ScopedEnvironment odbcSysIni("ODBCSYSINI", odbc.string());
    const test_support::ScopedEnvironment odbcIni("ODBCINI", (odbc / "odbc.ini").string());

    const std::string today = todayText();
    // Lines as a spreadsheet writes them: CR LF, a BOM, a blank line, a value with '|'.
    const std::string csv = "\xEF\xBB\xBFPast;2020-01-01;1:00 PM;;2:00 PM;;;over\r\n"
                            "Today;" + today + ";;;;;;ends today\r\n\r\n"
                            "Ongoing;2020-01-01;;2099-01-01;;;;still on\r\n"
                            "Pipe | inside;2099-02-03;7:00 PM;;;#003366;https://example.org;later\r\n"
                            "Bad end;2020-01-01;;next year;;;;ended on its date\r\n";
    writeFile(folder / "events.csv", csv);
    const std::string mdb = FIXTURES_DIR "/upcoming.mdb";

    struct Case {
        const char* what;
        std::vector<std::string> settings;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"the internal list",
         {"m_nDataSource=5", "m_arrEvents[3]=Old|2021-05-05||||||", "m_arrEvents[4]=Now|" + today + "||||||",
          "m_arrEvents[5]=Later|2099-01-01|9:00 AM|2099-01-02|5:00 PM|||"},
         {"FIRST EVENT", "SECOND EVENT", "THIRD EVENT", "Now", "Later"}},
        {"a local CSV file", {"m_nDataSource=0", "m_strFileName=events.csv", "m_strSeparator=;"},
         {"Today", "Ongoing", "Pipe | inside"}},
        {"an Access table", {"m_nDataSource=3", "m_strFileName=" + mdb, "m_strTable=Events"},
         {"Still on", "Rock; paper | scissors", "Caf\xC3\xA9 Z\xC3\xBCrich \xE2\x80\x93 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> set = {"set", project};
        set.insert(set.end(), c.settings.begin(), c.settings.end());
        ASSERT_EQ(RunBrindleProgram(set).status, 0) << c.what;
        const fs::path all = folder / "all";
        const fs::path upcoming = folder / "upcoming";
        // The same project is published whole first. Its warnings are the measure for the second
        // run, and its page must list more events, which shows that --upcoming really took
        // something away.
        const ProgramRun whole = RunBrindleProgram({"publish", project, "-o", all.string(), "--force"});
        ASSERT_EQ(whole.status, 0) << c.what << ": " << whole.err;
        const ProgramRun run = RunBrindleProgram({"publish", project, "-o", upcoming.string(), "--upcoming", "--force"});
        ASSERT_EQ(run.status, 0) << c.what << ": " << run.err;
        EXPECT_EQ(run.err, whole.err) << c.what << ": --upcoming adds no warning";

        const std::string page = ReadFileBytes(upcoming / "index.html");
        std::vector<std::string> shown = c.shown;
        // The module's samples are of 2023, and so ended.
        if (std::string(c.what) == "the internal list")
            shown.erase(shown.begin(), shown.begin() + 3);
        EXPECT_EQ(pageTitles(page), shown) << c.what;
        EXPECT_EQ(structuredNames(page), shown) << c.what;
        EXPECT_GT(pageTitles(ReadFileBytes(all / "index.html")).size(), shown.size()) << c.what;
        // Checked after each source, so a file left by one of them is reported with that source's
        // name.
        EXPECT_TRUE(fs::is_empty(temporary)) << c.what << ": the temporary source is removed";
    }
    // The asset copied beside the page is the author's file, not the events that were shown.
    EXPECT_EQ(ReadFileBytes(folder / "upcoming" / "data" / "events.csv"), csv);
    // The project keeps its own list.
    EXPECT_NE(RunBrindleProgram({"show", project}).out.find("m_arrEvents[0]=FIRST EVENT"), std::string::npos);

    // Values holding a line break cannot pass through a CSV file: the table is published whole.
    ASSERT_EQ(RunBrindleProgram({"set", project, "m_strTable=Breaks"}).status, 0);
    const ProgramRun breaks = RunBrindleProgram({"publish", project, "-o", (folder / "breaks").string(), "--upcoming"});
    EXPECT_EQ(breaks.status, 0);
    EXPECT_NE(breaks.err.find("brindle: warning: object 1: a value of the table 'Breaks' holds a line break, so "
                              "--upcoming cannot leave out its past events; all are published"),
              std::string::npos) << breaks.err;
    // "Past" is in the list, so the table was published in full, as the warning says, and no event
    // was lost without a word.
    EXPECT_EQ(pageTitles(ReadFileBytes(folder / "breaks" / "index.html")), (std::vector<std::string>{"Past", "Two lines"}));
}

// The feed beside the page: the author's own events.ics is left alone unless forced, brindle's own
// is replaced; a source read on the server is said not to be narrowed by --upcoming.
TEST_F(Command, PublishFeedReplacesOnlyItsOwnCalendar)
{
    makeProject();
    const fs::path out = folder / "site";
    fs::create_directories(out);
    writeFile(out / "events.ics", "mine");
    const ProgramRun refused = RunBrindleProgram({"publish", project, "-o", out.string(), "--feed"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("events.ics: a calendar that brindle did not publish is in the way"), std::string::npos)
        << refused.err;
    EXPECT_EQ(ReadFileBytes(out / "events.ics"), "mine");
    // The calendar in the way is noticed before the page is written, so a refused run changes
    // nothing in the folder.
    EXPECT_FALSE(fs::exists(out / "index.html"));

    ASSERT_EQ(RunBrindleProgram({"publish", project, "-o", out.string(), "--feed", "--force"}).status, 0);
    EXPECT_EQ(ReadFileBytes(out / "events.ics").rfind("BEGIN:VCALENDAR\r\n", 0), 0u);
    EXPECT_NE(ReadFileBytes(out / ".brindle-published").find("events.ics\n"), std::string::npos);
    // No --force is needed this time, because the publication record written by the run before
    // names events.ics as brindle's own.
    const ProgramRun again = RunBrindleProgram({"publish", project, "-o", out.string(), "--feed"});
    EXPECT_EQ(again.status, 0) << again.err;

    ASSERT_EQ(RunBrindleProgram({"set", project, "m_nDataSource=1", "m_strUrl=data/events.csv"}).status, 0);
    const ProgramRun online = RunBrindleProgram({"publish", project, "-o", (folder / "online").string(), "--upcoming"});
    EXPECT_EQ(online.status, 0) << online.err;
    // The page of an online source gets its events when it is visited, so there is nothing to
    // leave out at publishing time. The command says so and still ends with 0.
    EXPECT_NE(online.err.find("brindle: warning: object 1: its events are read on the web server (CSV (online)), so "
                              "--upcoming cannot leave out the past ones"),
              std::string::npos) << online.err;
}

}  // namespace
