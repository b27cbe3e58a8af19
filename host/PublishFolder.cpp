/*
 * Copies files into a folder tree held open by descriptor, resolving each step below the root
 * relative to the folder already open. Copy walks down to the target's folder, compares what is
 * there with the source, and only on a difference fills a temporary file and renames it into
 * place. Failures surface as HostError carrying a path and the system's message. The root
 * descriptor lives as long as the object, while the others are closed by their owners on every way
 * out.
 */
#include "host/PublishFolder.h"

#include "host/HostError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kPiece = std::size_t{1} << 20;

[[noreturn]] void fail(const fs::path& path, int error)
{
    throw HostError(path.string() + ": " + std::strerror(error));
}

// A descriptor closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    Descriptor(Descriptor&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        // Swapping hands the old descriptor to other, whose destructor closes it. In Copy's walk
        // that closes the parent folder once its child is open.
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    int get() const { return m_fd; }

private:
    int m_fd = -1;
};

// False also when the file ends before size bytes, so a target that shrinks during the comparison
// counts as different.
bool readFully(int fd, char* buffer, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = read(fd, buffer + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void writeFully(int fd, const char* bytes, std::size_t size, const fs::path& path)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, bytes + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(path, errno);
        }
        done += static_cast<std::size_t>(n);
    }
}

// The sub-folder name inside folder, made when missing and entered only when it is a real folder.
Descriptor enter(int folder, const std::string& name, const fs::path& shown)
{
    // An existing entry of whatever kind passes here; the open below decides whether it is a real
    // folder.
    if (mkdirat(folder, name.c_str(), 0777) != 0 && errno != EEXIST)
        fail(shown, errno);
    const int fd = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0)
        return Descriptor(fd);
    if (errno == ELOOP || errno == ENOTDIR)
        throw HostError(shown.string() + ": is a link or a file, not a folder; publishing writes only into "
                                         "folders inside the publish folder");
    fail(shown, errno);
}

// Whether name in folder is already a regular file with source's bytes and permissions.
bool holdsCopy(int folder, const std::string& name, int source, const struct stat& sourceInfo)
{
    // O_NONBLOCK keeps a pipe under this name from holding the open up; the S_ISREG test then
    // turns it away.
    const Descriptor target(openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (target.get() < 0 || fstat(target.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size != sourceInfo.st_size || (info.st_mode & 07777) != (sourceInfo.st_mode & 07777))
        return false;
    std::vector<char> a(kPiece);
    std::vector<char> b(kPiece);
    for (off_t compared = 0; compared < sourceInfo.st_size;) {
        // The last piece may be shorter: 2.5 MiB is compared as 1 MiB, 1 MiB and 0.5 MiB.
        const auto piece = static_cast<std::size_t>(std::min<off_t>(static_cast<off_t>(kPiece), sourceInfo.st_size - compared));
        // pread leaves the source's offset at the start, where Copy begins reading after a
        // mismatch. A failed or short read counts as a difference, so the file is copied anew.
        if (pread(source, a.data(), piece, compared) != static_cast<ssize_t>(piece) || !readFully(target.get(), b.data(), piece) ||
            std::memcmp(a.data(), b.data(), piece) != 0)
            return false;
        compared += static_cast<off_t>(piece);
    }
    return true;
}

std::string temporaryName(const std::string& name)
{
    static std::mt19937_64 random{std::random_device{}()};
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string suffix;
    for (int i = 0; i < 6; ++i)
        suffix += kLetters[random() % (sizeof kLetters - 1)];
    // For "a.png" this gives ".a.png.brindle-" and six random letters or digits.
    return "." + name + ".brindle-" + suffix;
}

}  // namespace

CPublishFolder::CPublishFolder(const fs::path& root) : m_root(root)
{
    std::error_code error;
    fs::create_directories(root, error);
    if (error)
        throw HostError(root.string() + ": " + error.message());
    // The folder the author names may itself be a link; what lies inside it is never followed.
    m_fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0)
        fail(root, errno);
}

CPublishFolder::~CPublishFolder()
{
    // Needs no check: a constructor that throws never leads here, so m_fd is open.
    close(m_fd);
}

void CPublishFolder::Copy(const fs::path& source, const fs::path& relative) const
{
    const fs::path shown = m_root / relative;
    // A duplicate, because the walk closes each folder it leaves and m_fd must stay open for the
    // next Copy.
    Descriptor folder(dup(m_fd));
    if (folder.get() < 0)
        fail(m_root, errno);
    fs::path walked = m_root;
    // For "img/icons/a.png" this enters img, then icons, and leaves "a.png" as the name.
    for (const fs::path& part : relative.parent_path()) {
        if (part.empty() || part == ".")
            continue;
        walked /= part;
        folder = enter(folder.get(), part.string(), walked);
    }
    const std::string name = relative.filename().string();

    const Descriptor from(open(source.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat sourceInfo {};
    if (from.get() < 0 || fstat(from.get(), &sourceInfo) != 0)
        fail(source, errno);
    if (holdsCopy(folder.get(), name, from.get(), sourceInfo))
        return;

    std::string temporary;
    Descriptor to;
    for (int attempt = 0; attempt < 100 && to.get() < 0; ++attempt) {
        temporary = temporaryName(name);
        // O_EXCL makes the file certain to be new; a name already taken gives EEXIST and another
        // try. Mode 0600 keeps other users out until the source's permissions are set.
        to = Descriptor(openat(folder.get(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (to.get() < 0 && errno != EEXIST)
            fail(shown, errno);
    }
    if (to.get() < 0)
        fail(shown, EEXIST);
    const auto removeTemporary = [&] { unlinkat(folder.get(), temporary.c_str(), 0); };
    try {
        // Unlike the mode given to openat, fchmod is not narrowed by the umask, so the permissions
        // match what holdsCopy compares next time.
        if (fchmod(to.get(), sourceInfo.st_mode & 07777) != 0)
            fail(shown, errno);
        std::vector<char> buffer(kPiece);
        for (;;) {
            const ssize_t n = read(from.get(), buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                fail(source, errno);
            if (n == 0)
                break;
            writeFully(to.get(), buffer.data(), static_cast<std::size_t>(n), shown);
        }
        // The bytes reach the disk before the name does, so a crash cannot leave the target name
        // on a half-written file.
        if (fsync(to.get()) != 0)
            fail(shown, errno);
        // The rename replaces whatever has the name, a link included, and writes through nothing.
        if (renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) != 0)
            fail(shown, errno);
    } catch (...) {
        // Runs for failures up to and including the rename, so no temporary file is left among the
        // published ones.
        removeTemporary();
        throw;
    }
    // Flushes the folder's own entry, so that the rename itself outlasts a crash.
    fsync(folder.get());
}
