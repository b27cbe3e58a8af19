#include "host/PreviewServer.h"

#include "host/AuthoringCommands.h"
#include "host/HostError.h"
#include "host/Publisher.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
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

// The temporary folder, removed with everything in it however serving ends.
class ServeFolder {
public:
    ServeFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "brindle-serve-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw HostError("cannot make a temporary folder: " + std::string(std::strerror(errno)));
        m_path = pattern;
    }
    ~ServeFolder()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    const fs::path& Path() const { return m_path; }

private:
    fs::path m_path;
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

// php -S in a session of its own, so a Ctrl-C at the terminal reaches brindle only; brindle then
// stops the server's whole process group, its workers included.
class PhpServer {
public:
    PhpServer(const fs::path& root, int port, const sigset_t& held)
    {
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

        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &held);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        // PHP opens relative paths from the page's folder, as on a web server.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, root.c_str());
        int log[2] = {-1, -1};
        const bool logPiped = ::pipe2(log, O_CLOEXEC) == 0;
        if (logPiped)
            posix_spawn_file_actions_adddup2(&actions, log[1], STDERR_FILENO);
        const int error = posix_spawnp(&m_pid, "php", &actions, &attributes, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        if (logPiped)
            ::close(log[1]);
        if (error != 0) {
            if (logPiped)
                ::close(log[0]);
            throw HostError(std::string("cannot start php: ") + std::strerror(error) + " (tools/install-deps installs php-cli)");
        }
        m_group = m_pid;
        if (logPiped)
            m_logReader = std::thread(passServerLog, log[0]);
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
        ::kill(-m_pid, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + kStopTimeout;
        int status = 0;
        while (::waitpid(m_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(-m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // Workers that outlive their parent are stopped as well.
        ::kill(-m_pid, SIGKILL);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    pid_t m_group = -1;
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
        err << "brindle: warning: " << warning << "\n";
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
