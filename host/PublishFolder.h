#pragma once
// CPublishFolder: the folder a project is published into, written only inside itself. Every file
// is written as a new regular file beside its name and renamed over it, so a symbolic link in the
// folder is replaced rather than written through, and a sub-folder is entered only when it is a
// real folder, never through a link that could lead out of the publish folder.

#include <filesystem>
#include <string>

class CPublishFolder {
public:
    // Opens root, making it when it is missing. Throws HostError naming the folder.
    explicit CPublishFolder(const std::filesystem::path& root);
    CPublishFolder(const CPublishFolder&) = delete;
    CPublishFolder& operator=(const CPublishFolder&) = delete;
    ~CPublishFolder();

    // Copies source to relative (a path inside the folder without ".."), making the sub-folders
    // it lies in; the copy gets the source's permissions. A regular file there that holds the same
    // bytes with the same permissions is left alone. Throws HostError naming the target.
    void Copy(const std::filesystem::path& source, const std::filesystem::path& relative) const;

private:
    std::filesystem::path m_root;
    int m_fd = -1;
};
