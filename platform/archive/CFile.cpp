/*
 * Implements file access twice over: CFile on a POSIX descriptor, CMemFile on a byte vector with a
 * position of its own. In CFile a descriptor of -1 means closed, and failed system calls in
 * reading, writing and seeking leave through throwErrno as a CFileException carrying the file
 * name. Both Read methods return fewer bytes than asked when the data ends, which callers take as
 * the end of the file. ReadInPlace and ReserveForWrite do nothing in CFile, whereas CMemFile lends
 * its own memory and allocates ahead.
 */
#include "platform/archive/CFile.h"

#include "platform/base/Exceptions.h"
#include "platform/base/LargeBuffer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

CFile::CFile(const char16_t* fileName, UINT openFlags)
{
    CFileException error(CFileException::none, 0, fileName);
    if (!Open(fileName, openFlags, &error))
        throw error;
}

CFile::~CFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// Any file already open is closed first, even if the new open then fails. The descriptor is stored
// as the last step, so after a failure the object is closed. The cause goes to error, which may be
// null.
bool CFile::Open(const char16_t* fileName, UINT openFlags, CFileException* error)
{
    Close();
    m_strFileName = fileName;
    auto fail = [&](int err) {
        if (error)
            *error = CFileException(CFileException::CauseFromErrno(err), err, m_strFileName);
        return false;
    };

    int flags = O_CLOEXEC;
    switch (openFlags & 0x3) {
    case modeWrite: flags |= O_WRONLY; break;
    case modeReadWrite: flags |= O_RDWR; break;
    default: flags |= O_RDONLY; break;
    }
    if (openFlags & modeCreate) {
        flags |= O_CREAT;
        if (!(openFlags & modeNoTruncate))
            flags |= O_TRUNC;
    }
    const int fd = ::open(m_strFileName.ToUtf8().c_str(), flags, 0666);
    if (fd < 0)
        return fail(errno);

    struct stat st {};
    // The system lets a directory be opened for reading, so it has to be turned away here.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return fail(EISDIR);
    }

    // Sharing modes become advisory locks: exclusive takes a write lock, deny-write a shared one.
    const UINT share = openFlags & 0x70;
    if (share == shareExclusive || share == shareDenyWrite || share == shareDenyRead) {
        // LOCK_NB makes a conflicting lock fail at once instead of waiting for its holder. The
        // lock goes away when the descriptor is closed.
        const int op = (share == shareDenyWrite ? LOCK_SH : LOCK_EX) | LOCK_NB;
        if (::flock(fd, op) != 0) {
            // Saved first, because close may overwrite errno.
            const int err = errno;
            ::close(fd);
            if (error)
                *error = CFileException(CFileException::sharingViolation, err, m_strFileName);
            return false;
        }
    }
    m_fd = fd;
    return true;
}

void CFile::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Makes a second Close, or the destructor after it, do nothing.
    m_fd = -1;
}

void CFile::throwErrno(int error) const
{
    throw CFileException(CFileException::CauseFromErrno(error), error, m_strFileName);
}

UINT CFile::Read(void* buffer, UINT count)
{
    auto* out = static_cast<char*>(buffer);
    UINT done = 0;
    while (done < count) {
        // One call may deliver less than asked, for example from a pipe, so the loop goes on until
        // count is reached or the data ends.
        const ssize_t n = ::read(m_fd, out + done, count - done);
        if (n < 0) {
            // A signal interrupted the call before any byte was moved, so it is simply repeated.
            if (errno == EINTR)
                continue;
            throwErrno(errno);
        }
        if (n == 0)
            break;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CFile::Write(const void* buffer, UINT count)
{
    const auto* in = static_cast<const char*>(buffer);
    UINT done = 0;
    while (done < count) {
        // A partial write is continued from the first byte not yet taken.
        const ssize_t n = ::write(m_fd, in + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throwErrno(errno);
        }
        done += static_cast<UINT>(n);
    }
}

std::uint64_t CFile::Seek(std::int64_t offset, UINT from)
{
    const int whence = from == current ? SEEK_CUR : (from == end ? SEEK_END : SEEK_SET);
    const off_t at = ::lseek(m_fd, offset, whence);
    if (at < 0)
        throwErrno(errno);
    return static_cast<std::uint64_t>(at);
}

std::uint64_t CFile::GetPosition() const
{
    // Moving by zero just reports the position. On a pipe this fails, and CArchive::roomFor turns
    // the exception into Room::unknown.
    const off_t at = ::lseek(m_fd, 0, SEEK_CUR);
    if (at < 0)
        throwErrno(errno);
    return static_cast<std::uint64_t>(at);
}

std::uint64_t CFile::GetLength() const
{
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        throwErrno(errno);
    return static_cast<std::uint64_t>(st.st_size);
}

void CFile::Flush()
{
    if (m_fd >= 0 && ::fsync(m_fd) != 0)
        throwErrno(errno);
}

// The empty span tells CArchive::fill to copy through Read instead.
std::span<const BYTE> CFile::ReadInPlace(std::size_t) { return {}; }

void CFile::ReserveForWrite(std::uint64_t) {}

UINT CMemFile::Read(void* buffer, UINT count)
{
    // The inner min keeps the subtraction from wrapping when Seek has gone past the end: with 10
    // bytes and position 12 it gives 10 - 10, so nothing is read.
    const std::size_t n = std::min<std::size_t>(count, m_data.size() - std::min(m_position, m_data.size()));
    if (n > 0)
        std::memcpy(buffer, m_data.data() + m_position, n);
    m_position += n;
    return static_cast<UINT>(n);
}

// Advances the position just as Read would, but hands out a view of m_data. The view holds until
// the vector's memory is replaced, as grow does, so a write may end it.
std::span<const BYTE> CMemFile::ReadInPlace(std::size_t count)
{
    if (m_position >= m_data.size())
        return {};
    const std::size_t n = std::min(count, m_data.size() - m_position);
    const std::span<const BYTE> lent(m_data.data() + m_position, n);
    m_position += n;
    return lent;
}

void CMemFile::ReserveForWrite(std::uint64_t bytes)
{
    // The writes go to the position: over the bytes already there, then past the end.
    if (bytes > m_data.max_size() - m_position)
        return;  // no file can take that much; the writes themselves will fail
    // Counted from the position, not from the end: with 10 bytes held, position 4 and 8 bytes
    // announced, 12 are needed. The file's size stays as it is.
    const std::size_t needed = m_position + static_cast<std::size_t>(bytes);
    if (needed > m_data.capacity())
        grow(needed);
}

// With 10 bytes held, position 8 and count 5, two bytes are overwritten and three appended, which
// leaves size and position at 13.
void CMemFile::Write(const void* buffer, UINT count)
{
    const auto* in = static_cast<const BYTE*>(buffer);
    // A seek past the end leaves a gap that reads as zeros.
    if (m_position > m_data.size())
        m_data.resize(m_position);
    // Overwrite what lies under the position, then append the rest; appending grows the memory
    // geometrically and copies the bytes only once.
    const std::size_t over = std::min<std::size_t>(count, m_data.size() - m_position);
    if (over > 0)
        std::memcpy(m_data.data() + m_position, in, over);
    // Growing here first means that the insert below finds enough capacity and does not reallocate
    // by itself, which would bypass the advice given in grow.
    if (m_data.size() + (count - over) > m_data.capacity())
        grow(m_data.size() + (count - over));
    m_data.insert(m_data.end(), in + over, in + count);
    m_position += count;
}

void CMemFile::grow(std::size_t needed)
{
    // Doubling keeps appending linear. A large block asks for huge pages before it is first
    // touched: taking fresh memory a 4 KiB page at a time costs more than writing it.
    std::vector<BYTE> bigger;
    // With a capacity of 100, a need of 110 reserves at least 200, and a need of 500 reserves at
    // least 500.
    bigger.reserve(std::max(needed, 2 * m_data.capacity()));
    AdviseLargeBuffer(bigger.data(), bigger.capacity());
    bigger.insert(bigger.end(), m_data.begin(), m_data.end());
    m_data = std::move(bigger);
}

std::uint64_t CMemFile::Seek(std::int64_t offset, UINT from)
{
    std::int64_t base = 0;
    if (from == current)
        base = static_cast<std::int64_t>(m_position);
    else if (from == end)
        base = static_cast<std::int64_t>(m_data.size());
    const std::int64_t at = base + offset;
    // A position before the start is refused, but one past the end is accepted: Read then returns
    // 0 and Write fills the gap.
    if (at < 0)
        throw CFileException(CFileException::badSeek, 0, {});
    m_position = static_cast<std::size_t>(at);
    return m_position;
}
