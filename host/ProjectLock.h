#pragma once
// CProjectLock: an exclusive lock on a project file, held by a command that changes the project
// from the moment it reads the file until the new file has been renamed over it. Commands run at
// the same time on one project then change it one after the other, and none loses the other's
// changes.

#include "host/AtomicFile.h"

#include <cstddef>
#include <string>
#include <string_view>

class CProjectLock {
public:
    // Follows symbolic links to the real file, waits for the lock and reads the file through the
    // locked descriptor. Throws HostError naming the file.
    CProjectLock(const std::string& path, std::size_t limit, const char* what);
    CProjectLock(const CProjectLock&) = delete;
    CProjectLock& operator=(const CProjectLock&) = delete;
    ~CProjectLock();

    // The file the path named, links followed: saving goes there, so a link stays a link.
    const std::string& Target() const { return m_target; }
    std::string_view Bytes() const { return m_bytes.View(); }
    // Keeps the bytes alive beyond the lock, for records that lie in them.
    std::shared_ptr<const char> BytesOwner() const { return m_bytes.Owner(); }

private:
    std::string m_target;
    CFileBytes m_bytes;
    int m_fd = -1;
};
