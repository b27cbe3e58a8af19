#include "platform/system/Shell.h"

#include "platform/base/CString.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace {

ShellHandler& currentHandler()
{
    static ShellHandler handler;
    return handler;
}

bool isOpenVerb(LPCWSTR operation)
{
    if (!operation || !*operation)
        return true;
    return CString(operation).CompareNoCase(u"open") == 0;
}

// "https://...", "mailto:..." and the like: a scheme of two or more letters, so that a drive-like
// "C:" is never taken for one.
bool hasScheme(std::string_view text)
{
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || colon < 2)
        return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = text[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter && !(i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')))
            return false;
    }
    return true;
}

std::string findOnPath(std::string_view program)
{
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        const auto end = rest.find(':');
        const std::string_view folder = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (folder.empty())
            continue;  // an empty entry would mean the working folder, which is no place to look
        std::string candidate = std::string(folder) + '/' + std::string(program);
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// Starts program with one argument in a session of its own and does not wait for it; the
// intermediate child is reaped at once, so no zombie stays behind.
bool startDetached(const std::string& program, const std::string& argument)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        ::setsid();
        if (::fork() == 0) {
            char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument.c_str()), nullptr};
            ::execv(program.c_str(), argv);
        }
        ::_exit(0);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    return true;
}

// The first line that program writes with the given arguments, or nothing when it cannot start.
// Its standard error goes where ours goes; it reads nothing.
std::optional<std::string> firstLineOf(const std::string& program, std::vector<std::string> arguments)
{
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return std::nullopt;
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        const int nothing = ::open("/dev/null", O_RDONLY);
        if (nothing >= 0)
            ::dup2(nothing, STDIN_FILENO);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    std::string output;
    if (child > 0) {
        char buffer[512];
        for (;;) {
            const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            output.append(buffer, static_cast<std::size_t>(got));
        }
    }
    ::close(pipeEnds[0]);
    if (child < 0)
        return std::nullopt;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return output.substr(0, output.find('\n'));
}

// Whether the desktop names a program for documents of the file's type. Without xdg-mime nothing
// can be told, and the opener is left to try.
bool desktopHasProgramFor(const std::string& file)
{
    const std::string mime = findOnPath("xdg-mime");
    if (mime.empty())
        return true;
    const auto type = firstLineOf(mime, {"query", "filetype", file});
    if (!type || type->empty())
        return true;
    const auto program = firstLineOf(mime, {"query", "default", *type});
    return program && !program->empty();
}

}  // namespace

int OpenWithDesktop(const ShellRequest& request)
{
    if (!isOpenVerb(request.operation))
        return SE_ERR_NOASSOC;
    const std::string file = CString(request.file ? request.file : u"").ToUtf8();
    if (file.empty())
        return SE_ERR_FNF;

    std::string target;
    if (hasScheme(file)) {
        target = file;
    } else {
        // An absolute path also keeps a name that begins with '-' from reading as an option.
        std::filesystem::path path = std::filesystem::u8path(file);
        if (path.is_relative() && request.directory && *request.directory)
            path = std::filesystem::u8path(CString(request.directory).ToUtf8()) / path;
        std::error_code error;
        path = std::filesystem::absolute(path, error);
        if (error)
            return SE_ERR_PNF;
        if (!std::filesystem::exists(path, error))
            return std::filesystem::exists(path.parent_path(), error) ? SE_ERR_FNF : SE_ERR_PNF;
        target = path.string();
    }

    const std::string opener = findOnPath("xdg-open");
    if (opener.empty())
        return SE_ERR_NOASSOC;
    // The opener runs detached, so its own failure goes unseen: a document that no program of the
    // desktop opens is reported here instead.
    if (!hasScheme(file) && !desktopHasProgramFor(target))
        return SE_ERR_NOASSOC;
    return startDetached(opener, target) ? kShellOpened : SE_ERR_OOM;
}

HINSTANCE ShellExecuteW(HWND /*owner*/, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                        int show)
{
    const ShellRequest request{operation, file, parameters, directory, show};
    // A copy, so that a handler may replace itself while it runs.
    const ShellHandler handler = currentHandler();
    const int result = handler ? handler(request) : OpenWithDesktop(request);
    return reinterpret_cast<HINSTANCE>(static_cast<std::intptr_t>(result));
}

ShellHandler AfxSetShellHandler(ShellHandler handler)
{
    return std::exchange(currentHandler(), std::move(handler));
}
