#include "host/ProjectLock.h"

#include "host/AtomicFile.h"
#include "host/HostError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

CProjectLock::CProjectLock(const std::string& path, std::size_t limit, const char* what)
{
    std::error_code error;
    const std::filesystem::path target = std::filesystem::canonical(path, error);
    if (error)
        throw HostError(path + ": " + error.message());
    m_target = target.string();

    // A save replaces the file by a new one, so a lock taken on the old file while another command
    // held it guards a file that is gone: take it again on the file that is there now.
    for (;;) {
        const int fd = open(m_target.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw HostError(path + ": " + std::strerror(errno));
        int locked = 0;
        do {
            locked = flock(fd, LOCK_EX);
        } while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            const int lockError = errno;
            close(fd);
            throw HostError(path + ": cannot lock the file: " + std::strerror(lockError));
        }
        struct stat opened {};
        struct stat current {};
        if (fstat(fd, &opened) == 0 && stat(m_target.c_str(), &current) == 0 && opened.st_dev == current.st_dev &&
            opened.st_ino == current.st_ino) {
            m_fd = fd;
            break;
        }
        close(fd);
    }
    try {
        m_bytes = ReadDescriptor(m_fd, path, limit, what);
    } catch (...) {
        close(m_fd);
        throw;
    }
}

CProjectLock::~CProjectLock()
{
    if (m_fd >= 0)
        close(m_fd);
}
