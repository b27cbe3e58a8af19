/*
 * Implements classic file calls on POSIX and std::filesystem, converting each path to UTF-8 first.
 * Failures come back as return values, without a reason.
 */
#include "platform/system/FileSystem.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

bool CreateDirectory(LPCWSTR path)
{
    // The process umask still takes its bits away from 0777.
    return ::mkdir(CString(path).ToUtf8().c_str(), 0777) == 0;
}

DWORD GetFileAttributes(LPCWSTR path)
{
    const std::string p = CString(path).ToUtf8();
    struct stat st {};
    if (p.empty() || ::stat(p.c_str(), &st) != 0)
        return INVALID_FILE_ATTRIBUTES;
    DWORD attributes = 0;
    if (S_ISDIR(st.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    // Bits add up: a folder without write permission gives 0x10 | 0x01 = 0x11. NORMAL is returned
    // only when neither bit is set.
    if (::access(p.c_str(), W_OK) != 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
}

bool IsPathSeparator(char16_t ch) { return ch == u'/' || ch == u'\\'; }

void SplitPath(LPCWSTR path, CString* dir, CString* fileName, CString* extension)
{
    const CString p(path);
    int nameStart = 0;
    for (int i = 0; i < p.GetLength(); ++i) {
        if (IsPathSeparator(p[i]))
            nameStart = i + 1;
    }
    const CString name = p.Mid(nameStart);
    // Searching the name alone ignores dots in folders. "a.b/c.tar.gz" splits into "a.b/", "c.tar"
    // and ".gz"; ".profile" has an empty name and is all extension.
    const int dot = name.ReverseFind(u'.');
    if (dir)
        *dir = p.Left(nameStart);
    if (fileName)
        *fileName = dot < 0 ? name : name.Left(dot);
    if (extension)
        *extension = dot < 0 ? CString() : name.Mid(dot);
}

bool CopyFile(LPCWSTR from, LPCWSTR to)
{
    std::error_code error;
    // The overload with an error code reports file system errors there instead of throwing.
    std::filesystem::copy_file(CString(from).ToUtf8(), CString(to).ToUtf8(),
                               std::filesystem::copy_options::overwrite_existing, error);
    return !error;
}
