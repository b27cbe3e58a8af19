#pragma once
// CFileMapping: a regular file mapped read-only, guarded against another program that truncates
// or rewrites the file in place while it is mapped (cp over a project does both). Reading a page
// that the file no longer has would end the process with SIGBUS; such a page reads as zeros
// instead, and the change is remembered. Whatever a command made from a changed file is then
// refused by CheckMappedFilesUnchanged before it is written or shown.

#include <cstddef>
#include <memory>
#include <string>
#include <sys/stat.h>

class CFileMapping {
public:
    // The whole of fd (size bytes from its start) mapped, or null when it cannot be. Throws
    // nothing: a file that cannot be mapped is read instead.
    static std::unique_ptr<CFileMapping> Map(int fd, const std::string& path, std::size_t size);
    CFileMapping(const CFileMapping&) = delete;
    CFileMapping& operator=(const CFileMapping&) = delete;
    ~CFileMapping();

    const char* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }

private:
    CFileMapping() = default;
    // Whether the file is still the one mapped: no page lost, and its size and times as they were.
    bool Unchanged() const;

    friend void CheckMappedFilesUnchanged();
    const char* m_data = nullptr;
    std::size_t m_size = 0;
    std::string m_path;
    int m_fd = -1;  // the mapping's own, to ask the file about itself
    struct stat m_mapped {};
    int m_slot = -1;
};

// Throws HostError naming the file when a file that was mapped, in use now or before, has been
// changed by another program since. Called before anything made from mapped bytes is written.
void CheckMappedFilesUnchanged();
