#include "host/RuntimeFolder.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder that someone else made or can enter in a shared /tmp must not be taken: sockets and
// locks put there would be theirs to read or replace.
bool isPrivateFolder(const std::string& path)
{
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
        return false;
    if ((info.st_mode & 0077) != 0 && chmod(path.c_str(), 0700) != 0)
        return false;
    return true;
}

}  // namespace

void EnsureRuntimeFolder()
{
    const char* present = std::getenv("XDG_RUNTIME_DIR");
    if (present && *present)
        return;
    const char* temporary = std::getenv("TMPDIR");
    std::string base = temporary && *temporary == '/' ? temporary : "/tmp";
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    const std::string folder = base + "/brindle-runtime-" + std::to_string(getuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return;
    if (isPrivateFolder(folder))
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}
