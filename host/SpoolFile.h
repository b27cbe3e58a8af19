#pragma once
// CSpoolFile: bytes written once and read back once, kept in a file rather than in memory, for
// output whose beginning is known only after the rest is made. The file has no name (or loses it
// at once where the file system cannot make one without), so nothing stays behind, whatever ends
// the process.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class CSpoolFile {
public:
    // A file in folder; errors are HostErrors that start with name, the file the bytes are for.
    CSpoolFile(const std::string& folder, std::string name);
    ~CSpoolFile();
    CSpoolFile(const CSpoolFile&) = delete;
    CSpoolFile& operator=(const CSpoolFile&) = delete;

    // Throws HostError when the disk refuses the bytes.
    void Append(std::string_view bytes);
    // Hands every byte appended so far to piece, in order and in pieces of at most a buffer.
    void ReadBack(const std::function<void(std::string_view piece)>& piece);

private:
    void flush();

    std::string m_name;
    int m_fd = -1;
    std::string m_buffer;
    static constexpr std::size_t kBufferSize = std::size_t{1} << 20;
};
