#include "host/AtomicFile.h"

#include "host/FileMapping.h"
#include "host/HostError.h"
#include "platform/base/LargeBuffer.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporaries of a target: ".NAME" + kTemporaryMark + six characters of mkstemp.
constexpr std::string_view kTemporaryMark = ".brindle-";
constexpr std::size_t kTemporaryRandom = 6;
// How much of a file being written is handed to the disk at a time.
constexpr off_t kWriteBackStretch = off_t{8} << 20;

[[noreturn]] void fail(const std::string& path, int error)
{
    throw HostError(path + ": " + std::strerror(error));
}

std::string sizeText(std::size_t bytes)
{
    if (bytes >= (std::size_t{1} << 30) && bytes % (std::size_t{1} << 30) == 0)
        return std::to_string(bytes >> 30) + " GiB";
    if (bytes >= (std::size_t{1} << 20) && bytes % (std::size_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

[[noreturn]] void tooLarge(const std::string& path, std::size_t limit, const char* what)
{
    throw HostError(path + ": larger than " + sizeText(limit) + ", more than " + what + " can be");
}

std::filesystem::path folderOf(const std::filesystem::path& target)
{
    return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

// Closes the descriptor and removes the temporary file unless the write went through.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string pattern) : m_path(std::move(pattern)) { m_fd = mkstemp(m_path.data()); }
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

void WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t newFileMode)
{
    WriteFileAtomically(path, std::vector<std::string_view>{bytes}, newFileMode);
}

void WriteFileAtomically(const std::string& path, const std::vector<std::string_view>& pieces, mode_t newFileMode)
{
    WriteFileAtomically(
        path,
        [&pieces](const PieceWriter& write) {
            for (const std::string_view piece : pieces)
                write(piece);
        },
        newFileMode);
}

void WriteFileAtomically(const std::string& path, const std::function<void(const PieceWriter& write)>& produce,
                         mode_t newFileMode)
{
    const std::filesystem::path target(path);
    const std::filesystem::path folder = folderOf(target);

    struct stat existing {};
    const bool replacing = stat(path.c_str(), &existing) == 0;
    // The rename would replace a file that its owner made read-only; the write bit says no, even
    // to a user whom the system lets write anyway.
    if (replacing && (access(path.c_str(), W_OK) != 0 || (existing.st_mode & 0222) == 0))
        throw HostError(path + ": the file is read-only; make it writable to replace it");
    const mode_t mode = replacing ? (existing.st_mode & 07777) : newFileMode;

    TemporaryFile temporary(
        (folder / ("." + target.filename().string() + std::string(kTemporaryMark) + "XXXXXX")).string());
    if (temporary.fd() < 0)
        fail(path, errno);
    if (fchmod(temporary.fd(), mode) != 0)
        fail(path, errno);

    // The disk starts on what is written while the rest is still being made, so the flush at the
    // end waits only for the last stretch of a large file.
    off_t written = 0;
    off_t handedToDisk = 0;
    produce([&](const std::string_view bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = write(temporary.fd(), bytes.data() + done, bytes.size() - done);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                // Bytes from a mapped file that another program cut short fail the write.
                const int error = errno;
                CheckMappedFilesUnchanged();
                fail(path, error);
            }
            done += static_cast<std::size_t>(n);
        }
        written += static_cast<off_t>(bytes.size());
        if (written - handedToDisk >= kWriteBackStretch) {
            // Only a request; the fsync below reports what goes wrong.
            sync_file_range(temporary.fd(), handedToDisk, written - handedToDisk, SYNC_FILE_RANGE_WRITE);
            handedToDisk = written;
        }
    });
    if (fsync(temporary.fd()) != 0)
        fail(path, errno);
    if (const int error = temporary.closeFile())
        fail(path, error);
    // Nothing made from a file that another program changed meanwhile replaces anything.
    CheckMappedFilesUnchanged();
    if (rename(temporary.path().c_str(), path.c_str()) != 0)
        fail(path, errno);
    temporary.keep();

    // The rename itself reaches the disk with the folder.
    if (const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
        fsync(dir);
        close(dir);
    }
}

void RemoveStaleTemporaries(const std::string& path)
{
    const std::filesystem::path target(path);
    const std::string prefix = "." + target.filename().string() + std::string(kTemporaryMark);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folderOf(target), error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == prefix.size() + kTemporaryRandom && name.compare(0, prefix.size(), prefix) == 0 &&
            entry.is_regular_file(error) && !entry.is_symlink(error))
            std::filesystem::remove(entry.path(), error);
    }
}

namespace {

// Below this a file is read: mapping it costs more than copying it.
constexpr std::size_t kMapAtLeast = std::size_t{1} << 20;

// The whole regular file mapped read-only with its pages entered at once, or null when it cannot
// be (not at its start, or the kernel refuses). Every writer of a project replaces the file by
// renaming a new one over it; another program that rewrites it in place is caught by the mapping.
std::shared_ptr<const char> mapWhole(int fd, const std::string& path, std::size_t size)
{
    std::shared_ptr<CFileMapping> mapping = CFileMapping::Map(fd, path, size);
    if (!mapping)
        return nullptr;
    const char* const data = mapping->Data();
    return std::shared_ptr<const char>(std::move(mapping), data);
}

}  // namespace

CFileBytes ReadDescriptor(int fd, const std::string& path, std::size_t limit, const char* what)
{
    struct stat info {};
    if (fstat(fd, &info) != 0)
        fail(path, errno);
    if (S_ISDIR(info.st_mode))
        throw HostError(path + ": is a folder, not a file");
    // A regular file says how long it is; a device or a pipe is read until it ends or passes the limit.
    const std::size_t expected = S_ISREG(info.st_mode) ? static_cast<std::size_t>(info.st_size) : 0;
    if (expected > limit)
        tooLarge(path, limit, what);
    CFileBytes bytes;
    if (expected >= kMapAtLeast) {
        bytes.m_data = mapWhole(fd, path, expected);
        if (bytes.m_data) {
            bytes.m_size = expected;
            return bytes;
        }
    }
    std::size_t room = expected > 0 ? expected + 1 : 1 << 16;
    std::unique_ptr<char[]> buffer(new char[room]);
    AdviseLargeBuffer(buffer.get(), room);
    std::size_t filled = 0;
    for (;;) {
        if (filled == room) {
            const std::size_t larger = std::min(room * 2, limit + 1);
            std::unique_ptr<char[]> grown(new char[larger]);
            AdviseLargeBuffer(grown.get(), larger);
            std::memcpy(grown.get(), buffer.get(), filled);
            buffer = std::move(grown);
            room = larger;
        }
        const ssize_t n = read(fd, buffer.get() + filled, room - filled);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(path, errno);
        }
        if (n == 0)
            break;
        filled += static_cast<std::size_t>(n);
        if (filled > limit)
            tooLarge(path, limit, what);
    }
    bytes.m_data = std::shared_ptr<const char>(buffer.release(), std::default_delete<const char[]>());
    bytes.m_size = filled;
    return bytes;
}

CFileBytes ReadFileBytes(const std::string& path, std::size_t limit, const char* what)
{
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        throw HostError(path + ": is a folder, not a file");
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail(path, errno);
    try {
        CFileBytes bytes = ReadDescriptor(fd, path, limit, what);
        close(fd);
        return bytes;
    } catch (...) {
        close(fd);
        throw;
    }
}

std::string ReadWholeFile(const std::string& path, std::size_t limit, const char* what)
{
    return std::string(ReadFileBytes(path, limit, what).View());
}
