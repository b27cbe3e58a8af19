/*
 * Words the reasons a local source gives no events as one-line warnings, in two stages.
 * CheckLocalSource finds what the file system can tell before any reading. CollectSourceMessages
 * runs the reading itself with message boxes captured and standard error silenced, and
 * DescribeSourceMessage turns one captured text into a warning. Both kinds of warning have the
 * same shape: the object, the problem, that the page lists no events, and in parentheses what to
 * change. The capture swaps the message box handler and descriptor 2, which belongs to the whole
 * process, so other threads' error output is lost meanwhile.
 */
#include "host/SourceWarnings.h"

#include "platform/base/CString.h"
#include "platform/system/MessageBox.h"
#include "sources/AccessDatabase.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The name the module connects with; a machine without it registered cannot read any database.
constexpr const char* kAccessDriver = "Microsoft Access Driver (*.mdb)";

// Only 3 selects the database wording; any other value is worded as a CSV file.
const char* kindOf(const LocalSource& source)
{
    return source.dataSource == 3 ? "the Access database" : "the CSV file";
}

std::string object(const LocalSource& source)
{
    return "object " + std::to_string(source.objectId) + ": ";
}

constexpr const char* kNoEvents = "; the page lists no events";

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// Restores the standard error and the message box handler when the reading is over, also when it throws.
class QuietReading {
public:
    explicit QuietReading(std::vector<std::string>& messages)
    {
        // The handler keeps a reference to messages, so the vector must outlive this object.
        m_previousHandler = AfxSetMessageBoxHandler([&messages](LPCWSTR text, UINT type) {
            // One line, whatever line ends the driver's message holds.
            std::string message = CString(text).ToUtf8();
            // Each line end character becomes a space of its own: "a\r\nb\r\n" turns into "a", two
            // spaces and "b", the trailing spaces being cut off.
            for (char& c : message)
                c = c == '\r' || c == '\n' ? ' ' : c;
            while (!message.empty() && message.back() == ' ')
                message.pop_back();
            messages.push_back(std::move(message));
            // The code that showed the box gets an answer at once, so the reading never waits for
            // a click.
            return DefaultMessageBoxResult(type);
        });
        // Text still buffered was written before the capture and must reach the real standard
        // error, not the null device.
        std::fflush(stderr);
        // dup2 closes what descriptor 2 refers to, so this duplicate is the only way back to it.
        m_savedError = dup(STDERR_FILENO);
        if (const int null = open("/dev/null", O_WRONLY | O_CLOEXEC); null >= 0) {
            dup2(null, STDERR_FILENO);
            close(null);
        }
    }
    QuietReading(const QuietReading&) = delete;
    QuietReading& operator=(const QuietReading&) = delete;
    ~QuietReading()
    {
        // Whatever was buffered during the reading has to go to the null device before the old
        // descriptor returns, or it would show up after all.
        std::fflush(stderr);
        if (m_savedError >= 0) {
            dup2(m_savedError, STDERR_FILENO);
            close(m_savedError);
        }
        AfxSetMessageBoxHandler(std::move(m_previousHandler));
    }

private:
    MessageBoxHandler m_previousHandler;
    int m_savedError = -1;
};

}  // namespace

// The first problem found is the one reported, and the order matters: the later checks need a file
// name and a filled info. No result means only that these checks passed; the reading may still
// fail, which DescribeSourceMessage then words.
std::optional<std::string> CheckLocalSource(const LocalSource& source)
{
    const std::string what = kindOf(source);
    if (source.file.empty())
        return object(source) + "no file is set for " + (source.dataSource == 3 ? "its Access database" : "its CSV file") +
               kNoEvents + " (set m_strFileName to the file)";
    struct stat info {};
    // stat follows symbolic links: a link to a regular file passes, and a dangling one is reported
    // as not existing.
    if (stat(source.file.c_str(), &info) != 0) {
        if (errno == ENOENT)
            return object(source) + what + " " + source.file + " does not exist" + kNoEvents +
                   " (create it, or set m_strFileName to the file)";
        return object(source) + what + " " + source.file + " cannot be read (" + std::strerror(errno) + ")" +
               kNoEvents + " (check m_strFileName)";
    }
    // A pipe or a device would block the reading or never end.
    if (!S_ISREG(info.st_mode))
        return object(source) + what + " " + source.file + " is not a regular file" + kNoEvents +
               " (set m_strFileName to a file)";
    // access tests the real user's rights, not the effective user's.
    if (access(source.file.c_str(), R_OK) != 0)
        return object(source) + what + " " + source.file + " cannot be read (" + std::strerror(errno) + ")" +
               kNoEvents + " (make it readable)";
    if (source.dataSource == 3 && source.table.empty())
        return object(source) + "no table of " + what + " " + source.file + " is set" + kNoEvents +
               " (set m_strTable to one of its tables)";
    return std::nullopt;
}

// Chooses among three causes: a driver that is not available, a file that is no database, and,
// when neither is recognised, the table. The last two quote the driver's own message; the first
// gives the advice instead.
std::string DescribeSourceMessage(const LocalSource& source, const std::string& message)
{
    const std::string what = kindOf(source);
    // Advice that is not empty marks the message as a driver problem. "Install it." would end up
    // as "(install it)".
    if (std::string advice = AccessDriverAdvice(CString::FromUtf8(message)).ToUtf8(); !advice.empty()) {
        // The sentence as a parenthesis of this line: lower case first, no full stop.
        advice.front() = static_cast<char>(std::tolower(static_cast<unsigned char>(advice.front())));
        if (advice.back() == '.')
            advice.pop_back();
        return object(source) + "the ODBC driver \"" + kAccessDriver + "\" is not installed or not registered, so " +
               what + " " + source.file + " cannot be read" + kNoEvents + " (" + advice + ")";
    }
    // These match the driver's English wording; a message worded otherwise is put down to the
    // table.
    if (contains(message, "Unrecognized database format") || contains(message, "Could not find file"))
        return object(source) + what + " " + source.file + " is not a database the driver can open (" + message + ")" +
               kNoEvents + " (set m_strFileName to an Access .mdb file)";
    return object(source) + "the table '" + source.table + "' of " + what + " " + source.file +
           " cannot be read (the driver says: " + message + ")" + kNoEvents + " (set m_strTable to one of its tables)";
}

std::vector<std::string> CollectSourceMessages(const std::function<void()>& read)
{
    std::vector<std::string> messages;
    {
        // The inner block ends the capture before messages is returned, so the handler no longer
        // refers to the vector. If read throws, the capture is undone as well and the collected
        // messages are dropped.
        const QuietReading quiet(messages);
        read();
    }
    return messages;
}
