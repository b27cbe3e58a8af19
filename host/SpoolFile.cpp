/*
 * Gathers bytes in a one-megabyte buffer that spills into an unnamed file, then replays them from
 * the start. Append fills the buffer and flush writes it at the file's end; ReadBack flushes the
 * rest and reuses the same buffer for reading. A failing system call becomes a HostError through
 * fail.
 */
#include "host/SpoolFile.h"

#include "host/HostError.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

[[noreturn]] void fail(const std::string& name, int error)
{
    throw HostError(name + ": " + std::strerror(error));
}

}  // namespace

CSpoolFile::CSpoolFile(const std::string& folder, std::string name) : m_name(std::move(name))
{
    m_fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (m_fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // The file system makes no file without a name: one is made and removed at once.
        std::string pattern = (folder.empty() ? std::string(".") : folder) + "/.brindle-spool-XXXXXX";
        // mkostemp writes the chosen name into pattern, which is why unlink finds the right file.
        // The open descriptor keeps the bytes reachable.
        m_fd = mkostemp(pattern.data(), O_CLOEXEC);
        if (m_fd >= 0)
            unlink(pattern.c_str());
    }
    if (m_fd < 0)
        fail(m_name, errno);
    m_buffer.reserve(kBufferSize);
}

CSpoolFile::~CSpoolFile()
{
    if (m_fd >= 0)
        close(m_fd);
}

void CSpoolFile::Append(std::string_view bytes)
{
    // With 1,000,000 bytes held, 100,000 more would pass the limit of 1,048,576, so the held ones
    // are written first.
    if (m_buffer.size() + bytes.size() > kBufferSize)
        flush();
    // A piece this large finds the buffer empty, as the check above has flushed anything held, so
    // order is kept.
    if (bytes.size() >= kBufferSize) {
        m_buffer.assign(bytes);
        flush();
        return;
    }
    m_buffer.append(bytes);
}

void CSpoolFile::flush()
{
    std::size_t done = 0;
    while (done < m_buffer.size()) {
        // write may take fewer bytes than asked; the loop goes on from done, and a call
        // interrupted by a signal is repeated.
        const ssize_t n = write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(m_name, errno);
        }
        done += static_cast<std::size_t>(n);
    }
    m_buffer.clear();
}

void CSpoolFile::ReadBack(const std::function<void(std::string_view piece)>& piece)
{
    flush();
    m_buffer.resize(kBufferSize);
    off_t at = 0;
    for (;;) {
        // pread uses its own offset and leaves the write position at the file's end.
        const ssize_t n = pread(m_fd, m_buffer.data(), m_buffer.size(), at);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(m_name, errno);
        }
        if (n == 0)
            break;
        at += n;
        // The view points into m_buffer and holds only during the call; piece must copy what it
        // keeps and must not append to this spool.
        piece(std::string_view(m_buffer.data(), static_cast<std::size_t>(n)));
    }
    m_buffer.clear();
    // The pages read back are not needed again.
    posix_fadvise(m_fd, 0, 0, POSIX_FADV_DONTNEED);
}
