#include "platform/system/Shell.h"

#include "platform/base/CString.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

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
