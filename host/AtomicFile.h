#pragma once
// Whole-file reads and writes. A write never leaves half a file: the bytes go to a new file beside
// the target, which is flushed to disk and then renamed over the target. A read stops at a limit,
// so a device or an endless stream named by mistake is refused instead of filling the memory.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include <sys/types.h>

// Throws HostError naming the file. A new file gets newFileMode; a replaced file keeps its mode,
// and one whose write permission is off is refused.
void WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t newFileMode = 0644);
// The same with the file's bytes in pieces, written one after the other.
void WriteFileAtomically(const std::string& path, const std::vector<std::string_view>& pieces,
                         mode_t newFileMode = 0644);
// The same with the bytes made while the file is written: produce hands each piece to write, in
// order, so that a large file need not be held whole. What produce throws leaves the target as it was.
using PieceWriter = std::function<void(std::string_view piece)>;
void WriteFileAtomically(const std::string& path, const std::function<void(const PieceWriter& write)>& produce,
                         mode_t newFileMode = 0644);

// Removes the temporary files that writes of path left behind when they were killed midway. Only
// for a caller that holds the lock of path, so that no write of it is under way.
void RemoveStaleTemporaries(const std::string& path);

// The bytes of a whole file. A large regular file is mapped where the kernel holds it already, so
// reading it neither copies it nor takes fresh memory; anything else is read into a buffer that is
// never filled with anything before. Copies share the bytes, which stay until the last one goes.
class CFileBytes {
public:
    std::string_view View() const { return {m_data.get(), m_size}; }
    // Keeps the bytes alive for as long as the owner it returns is held.
    std::shared_ptr<const char> Owner() const { return m_data; }

private:
    friend CFileBytes ReadDescriptor(int, const std::string&, std::size_t, const char*);
    std::shared_ptr<const char> m_data;
    std::size_t m_size = 0;
};

// The whole file, at most limit bytes; what names the kind of file in the message for a longer
// one ("a project file"). Throws HostError naming the file.
CFileBytes ReadFileBytes(const std::string& path, std::size_t limit, const char* what);
std::string ReadWholeFile(const std::string& path, std::size_t limit = std::size_t{1} << 30,
                          const char* what = "a file brindle reads");
// The same through an open descriptor, from its current position.
CFileBytes ReadDescriptor(int fd, const std::string& path, std::size_t limit, const char* what);
