#include "host/PreviewServer.h"

#include "host/AuthoringCommands.h"
#include "host/HostError.h"
#include "host/Publisher.h"
#include "host/TerminalText.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <regex>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr auto kStartTimeout = std::chrono::seconds(10);
constexpr auto kStopTimeout = std::chrono::seconds(5);

sockaddr_in loopback(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw HostError(std::string("cannot find a free port: ") + std::strerror(errno));
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(fd);
    if (!ok)
        throw HostError(std::string("cannot find a free port: ") + std::strerror(errno));
    return ntohs(address.sin_port);
}

bool accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const sockaddr_in address = loopback(port);
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// The signals that end serving are held from the start, so one that arrives while the page is
// being published still stops everything cleanly; the server is started without them held.
class HeldSignals {
public:
    HeldSignals()
    {
        sigemptyset(&m_set);
        sigaddset(&m_set, SIGINT);
        sigaddset(&m_set, SIGTERM);
        sigaddset(&m_set, SIGHUP);
        sigaddset(&m_set, SIGQUIT);
        // A reader that goes away (brindle serve | head) ends serving too, through the same stop.
        sigaddset(&m_set, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &m_set, &m_previous);
    }
    ~HeldSignals() { pthread_sigmask(SIG_SETMASK, &m_previous, nullptr); }

    // The signal that arrived within the wait, or 0.
    int Wait(std::chrono::milliseconds wait) const
    {
        const timespec timeout{static_cast<time_t>(wait.count() / 1000), static_cast<long>(wait.count() % 1000) * 1000000L};
        const int signal = sigtimedwait(&m_set, nullptr, &timeout);
        return signal > 0 ? signal : 0;
    }

    const sigset_t& Set() const { return m_set; }

private:
    sigset_t m_set{};
    sigset_t m_previous{};
};

// The temporary folders are "brindle-serve-" and six characters; beside each lies a lock file of
// the same name with ".lock", held for as long as the brindle that made the folder serves from it.
// A folder whose lock file nobody holds was left by a brindle that was killed.
constexpr std::string_view kServePrefix = "brindle-serve-";
constexpr std::string_view kLockSuffix = ".lock";
constexpr std::size_t kServeRandom = 6;

bool isServeName(const std::string& name, std::size_t suffix)
{
    return name.size() == kServePrefix.size() + kServeRandom + suffix && name.rfind(kServePrefix, 0) == 0 &&
           name.find('/') == std::string::npos;
}

// Removes what killed servings left in the temporary folder: only folders of this naming, owned by
// this user, whose lock file is this user's as well and held by no one.
void removeAbandonedFolders(const fs::path& temp)
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(temp, error)) {
        const std::string name = entry.path().filename().string();
        if (!isServeName(name, kLockSuffix.size()) || name.compare(name.size() - kLockSuffix.size(), kLockSuffix.size(), kLockSuffix) != 0)
            continue;
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat lockInfo {};
        if (::fstat(fd, &lockInfo) != 0 || !S_ISREG(lockInfo.st_mode) || lockInfo.st_uid != ::getuid() ||
            ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            continue;
        }
        const fs::path folder = temp / name.substr(0, name.size() - kLockSuffix.size());
        struct stat folderInfo {};
        if (::lstat(folder.c_str(), &folderInfo) == 0 && S_ISDIR(folderInfo.st_mode) && folderInfo.st_uid == ::getuid())
            fs::remove_all(folder, error);
        if (::lstat(folder.c_str(), &folderInfo) != 0)
            ::unlink(entry.path().c_str());
        ::close(fd);
    }
}

// The temporary folder, removed with everything in it however serving ends; one that a killed
// brindle left is removed by the next serve.
class ServeFolder {
public:
    ServeFolder()
    {
        const fs::path temp = fs::temp_directory_path();
        removeAbandonedFolders(temp);
        // The lock is held before the folder exists, so no other serve ever sees the folder without it.
        for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
            std::string lock = (temp / (std::string(kServePrefix) + "XXXXXX" + std::string(kLockSuffix))).string();
            const int fd = ::mkostemps(lock.data(), static_cast<int>(kLockSuffix.size()), O_CLOEXEC);
            if (fd < 0)
                throw HostError("cannot make a temporary folder: " + std::string(std::strerror(errno)));
            const std::string folder = lock.substr(0, lock.size() - kLockSuffix.size());
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::mkdir(folder.c_str(), 0700) == 0) {
                m_lockFd = fd;
                m_lockPath = lock;
                m_path = folder;
                break;
            }
            const int error = errno;
            ::unlink(lock.c_str());
            ::close(fd);
            if (error != EEXIST && error != EWOULDBLOCK)
                throw HostError("cannot make a temporary folder: " + std::string(std::strerror(error)));
        }
        if (m_path.empty())
            throw HostError("cannot make a temporary folder in " + temp.string());
    }
    ServeFolder(const ServeFolder&) = delete;
    ServeFolder& operator=(const ServeFolder&) = delete;
    ~ServeFolder()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
        ::unlink(m_lockPath.c_str());
        ::close(m_lockFd);
    }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
    std::string m_lockPath;
    int m_lockFd = -1;
};

// The built-in server's own lines on its stderr: each worker's start banner, each connection's
// coming and going, and the access log. brindle prints the address itself; what PHP logs
// besides (a warning or an error of a page's script) is passed on.
bool isServerChatter(const std::string& line)
{
    static const std::regex chatter(
        R"(^(\[\d+\] )?\[[^\]]+\] (PHP \S+ Development Server \(.*\) started|)"
        R"([0-9.:\[\]a-fA-F]+:\d+ (Accepted|Closing|Closed without sending a request.*|\[\d{3}\]: .*)))");
    return std::regex_match(line, chatter);
}

// Copies the server's stderr to ours without its chatter, line by line, until every worker has
// closed it.
void passServerLog(int from)
{
    std::string pending;
    char buffer[4096];
    const auto pass = [](const std::string& line) {
        if (isServerChatter(line))
            return;
        const std::string text = line + "\n";
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
            if (n <= 0 && errno != EINTR)
                return;
            done += n > 0 ? static_cast<std::size_t>(n) : 0;
        }
    };
    for (;;) {
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            pass(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
    }
    if (!pending.empty())
        pass(pending);
    ::close(from);
}

// The program file that execvp would run for name, found before the fork: the child between fork
// and exec does only what is safe in a copy of a process that may have other threads.
std::string programOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "/usr/local/bin:/usr/bin:/bin";
    for (;;) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        const std::string candidate = (folder.empty() ? std::string(".") : std::string(folder)) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0 && !fs::is_directory(candidate))
            return candidate;
        if (colon == std::string_view::npos)
            return {};
        rest.remove_prefix(colon + 1);
    }
}

// Runs in the keeper, a copy of brindle between fork and exec that may hold only what is safe
// there: starts php in a process group of its own and ends that group, the server's workers with
// it, when brindle asks or is gone. Never returns.
// What the keeper and php tell brindle through the report pipe, each message written whole.
struct Report {
    enum Kind : int { ServerGroup, ExecFailed } kind;
    int value;  // the server's process group, or the error of the exec
};

[[noreturn]] void keepServer(pid_t brindle, const std::string& program, char* const* argv, char* const* envp,
                             const fs::path& root, const sigset_t& held, int report, int log)
{
    // brindle may be gone already by the time its death is asked to be told.
    if (::prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || ::getppid() != brindle)
        ::_exit(127);
    ::setsid();
    sigset_t watched;
    sigemptyset(&watched);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGCHLD})
        sigaddset(&watched, signal);
    ::sigprocmask(SIG_SETMASK, &watched, nullptr);
    const pid_t keeper = ::getpid();
    const pid_t php = ::fork();
    if (php == 0) {
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != keeper)
            ::_exit(127);
        ::setpgid(0, 0);
        for (int signal = 1; signal < NSIG; ++signal) {
            if (sigismember(&held, signal) == 1)
                ::signal(signal, SIG_DFL);
        }
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // The server's log goes to brindle, which passes on what is not the server's chatter.
        if (log >= 0)
            ::dup2(log, STDERR_FILENO);
        // PHP opens relative paths from the page's folder, as on a web server.
        if (::chdir(root.c_str()) == 0)
            ::execve(program.c_str(), argv, envp);
        const Report failed{Report::ExecFailed, errno};
        [[maybe_unused]] const ssize_t written = ::write(report, &failed, sizeof failed);
        ::_exit(127);
    }
    if (log >= 0)
        ::close(log);
    if (php < 0)
        ::_exit(127);
    // Either side may run first; the group must exist before it is signalled.
    ::setpgid(php, php);
    // brindle ends the group itself should the keeper ever fail to.
    const Report group{Report::ServerGroup, php};
    [[maybe_unused]] const ssize_t written = ::write(report, &group, sizeof group);
    ::close(report);
    for (;;) {
        int signal = 0;
        if (::sigwait(&watched, &signal) != 0)
            continue;
        int status = 0;
        if (signal == SIGCHLD) {
            if (::waitpid(php, &status, WNOHANG) != php)
                continue;
            ::kill(-php, SIGKILL);
            ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        }
        ::kill(-php, SIGTERM);
        for (int waited = 0; waited < 250 && ::waitpid(php, &status, WNOHANG) == 0; ++waited) {
            const timespec pause{0, 20 * 1000 * 1000};
            ::nanosleep(&pause, nullptr);
        }
        ::kill(-php, SIGKILL);
        ::waitpid(php, &status, 0);
        ::_exit(0);
    }
}

// php -S under a keeper of its own in a session of its own, so a Ctrl-C at the terminal reaches
// brindle only. brindle stops the server through the keeper; and the keeper ends the server and
// its workers when brindle ends however it ends, a SIGKILL that leaves brindle no chance included
// (PHP's workers outlive their parent by themselves).
class PhpServer {
public:
    PhpServer(const fs::path& root, int port, const sigset_t& held)
    {
        const std::string program = programOnPath("php");
        if (program.empty())
            throw HostError("cannot start php: it is not on the PATH (tools/install-deps installs php-cli)");
        const std::string listen = "127.0.0.1:" + std::to_string(port);
        std::vector<std::string> args = {"php", "-S", listen, "-t", root.string()};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);

        std::vector<std::string> environment;
        for (char** entry = environ; *entry; ++entry) {
            if (std::strncmp(*entry, "PHP_CLI_SERVER_WORKERS=", 23) != 0)
                environment.emplace_back(*entry);
        }
        // A page that fetches its CSV or JSON from the same server needs a second worker.
        environment.emplace_back("PHP_CLI_SERVER_WORKERS=4");
        std::vector<char*> envp;
        for (std::string& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);

        const pid_t brindle = ::getpid();
        // php reports a failed exec through this pipe; a successful exec closes it.
        int report[2];
        if (::pipe2(report, O_CLOEXEC) != 0)
            throw HostError(std::string("cannot start php: ") + std::strerror(errno));
        int log[2] = {-1, -1};
        const bool logPiped = ::pipe2(log, O_CLOEXEC) == 0;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(report[0]);
            if (logPiped)
                ::close(log[0]);
            keepServer(brindle, program, argv.data(), envp.data(), root, held, report[1], log[1]);
        }
        const int forkError = errno;
        ::close(report[1]);
        if (logPiped)
            ::close(log[1]);
        if (m_pid < 0) {
            ::close(report[0]);
            if (logPiped)
                ::close(log[0]);
            throw HostError(std::string("cannot start php: ") + std::strerror(forkError));
        }
        if (logPiped)
            m_logReader = std::thread(passServerLog, log[0]);
        // Until both the keeper and php have closed the pipe: the server's group, and an exec
        // that failed.
        std::optional<int> execError;
        for (;;) {
            Report message{};
            const ssize_t n = ::read(report[0], &message, sizeof message);
            if (n < 0 && errno == EINTR)
                continue;
            if (n != sizeof message)
                break;
            if (message.kind == Report::ServerGroup)
                m_group = message.value;
            else
                execError = message.value;
        }
        ::close(report[0]);
        if (execError) {
            Stop();
            throw HostError(std::string("cannot start php: ") + std::strerror(*execError) + " (tools/install-deps installs php-cli)");
        }
    }

    ~PhpServer()
    {
        Stop();
        // The log ends when the last worker has gone; none outlives the group's end.
        if (m_group > 0)
            ::kill(-m_group, SIGKILL);
        if (m_logReader.joinable())
            m_logReader.join();
    }

    // True while the server runs; false once it has ended (and been reaped).
    bool Running()
    {
        if (m_pid <= 0)
            return false;
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return false;
        }
        return true;
    }

    void Stop()
    {
        if (m_pid <= 0)
            return;
        // The keeper gives the server its time to end and then ends what is left of it.
        ::kill(m_pid, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + kStopTimeout + std::chrono::seconds(2);
        int status = 0;
        while (::waitpid(m_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                // The server itself then ends through its death signal.
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;    // the keeper's
    pid_t m_group = -1;  // the server's and its workers'
    std::thread m_logReader;
};

}  // namespace

int ServeProject(const CExtensionLibrary& library, const CProject& project, const std::string& projectPath,
                 std::optional<int> port, std::ostream& out, std::ostream& err)
{
    const HeldSignals signals;
    const ServeFolder folder;
    WarnAboutProject(project, projectPath, err);
    const PublishResult published = PublishProject(library, project, projectPath, folder.Path().string());
    for (const std::string& warning : published.warnings)
        err << "brindle: warning: " << PrintableText(warning) << "\n";
    const std::string& page = published.page;
    const int listenPort = port && *port > 0 ? *port : freePort();
    if (accepts(listenPort))
        throw HostError("port " + std::to_string(listenPort) + " on 127.0.0.1 is in use");

    PhpServer server(folder.Path(), listenPort, signals.Set());
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (!accepts(listenPort)) {
        if (!server.Running())
            throw HostError("php -S ended before it served port " + std::to_string(listenPort));
        if (std::chrono::steady_clock::now() > deadline)
            throw HostError("php -S does not answer on port " + std::to_string(listenPort));
        if (signals.Wait(std::chrono::milliseconds(50)))
            return 0;
    }
    out << "Serving http://127.0.0.1:" << listenPort << "/" << fs::path(page).filename().string()
        << " (press Ctrl-C to stop)" << std::endl;
    for (;;) {
        if (signals.Wait(std::chrono::milliseconds(200)))
            break;
        if (!server.Running())
            throw HostError("php -S ended on its own");
    }
    server.Stop();
    return 0;
}
