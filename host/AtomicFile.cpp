#include "host/AtomicFile.h"

#include "host/HostError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const std::string& path, int error)
{
    throw HostError(path + ": " + std::strerror(error));
}

// Closes the descriptor and removes the temporary file unless the write went through.
class TemporaryFile {
public:
    TemporaryFile(std::string pattern) : m_path(std::move(pattern))
    {
        m_fd = mkstemp(m_path.data());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (m_fd >= 0)
            close(m_fd);
        if (!m_kept)
            unlink(m_path.c_str());
    }

    int fd() const { return m_fd; }
    const std::string& path() const { return m_path; }
    // 0, or the error of the close.
    int closeFile()
    {
        const int fd = m_fd;
        m_fd = -1;
        return close(fd) == 0 ? 0 : errno;
    }
    void keep() { m_kept = true; }

private:
    std::string m_path;
    int m_fd = -1;
    bool m_kept = false;
};

}  // namespace

void WriteFileAtomically(const std::string& path, const std::string& bytes, mode_t newFileMode)
{
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    TemporaryFile temporary((folder / ("." + target.filename().string() + ".XXXXXX")).string());
    if (temporary.fd() < 0)
        fail(path, errno);

    struct stat existing {};
    const mode_t mode = stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : newFileMode;
    if (fchmod(temporary.fd(), mode) != 0)
        fail(path, errno);

    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = write(temporary.fd(), bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(path, errno);
        }
        written += static_cast<std::size_t>(n);
    }
    if (fsync(temporary.fd()) != 0)
        fail(path, errno);
    if (const int error = temporary.closeFile())
        fail(path, error);
    if (rename(temporary.path().c_str(), path.c_str()) != 0)
        fail(path, errno);
    temporary.keep();

    // The rename itself reaches the disk with the folder.
    if (const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
        fsync(dir);
        close(dir);
    }
}

std::string ReadWholeFile(const std::string& path)
{
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        throw HostError(path + ": is a folder, not a file");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        fail(path, errno ? errno : ENOENT);
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad())
        fail(path, EIO);
    return content.str();
}
