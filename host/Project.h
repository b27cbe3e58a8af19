#pragma once
// CProject: a brindle project file. It holds the site structure text, the publish-folder list and
// one record per placed object, each the bytes that the object's Serialize wrote. The layout is
// described in docs/project-file.md.

#include "host/RecordBytes.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct PlacedObject {
    LONG id = 0;               // the host's object number; the page element is "docket<id>"
    CRecordBytes record;       // what the object's Serialize wrote
};

class CProject {
public:
    static constexpr DWORD kVersion = 1;
    // More than any project holds: a longer file is refused before it fills the memory.
    static constexpr std::size_t kMaxFileSize = std::size_t{1} << 30;

    // Throws HostError naming the file when it cannot be read or is damaged.
    static CProject Load(const std::string& path);
    // The project in bytes read from path; throws HostError naming the file when it is damaged.
    // The records lie in those bytes, which owner keeps alive.
    static CProject Load(const std::string& path, std::string_view bytes, std::shared_ptr<const void> owner);
    // Writes a new file and renames it over path, so a failure leaves the old file as it was. A
    // project longer than limit is refused before anything is written: it could not be opened again.
    void Save(const std::string& path, std::size_t limit = kMaxFileSize) const;

    std::vector<BYTE> Encode() const;
    // Throws HostError ("the project file is damaged: ...") without naming a file. Without an owner
    // of the bytes each record is a copy.
    static CProject Decode(std::string_view bytes, std::shared_ptr<const void> owner = nullptr);

    CString m_strSiteStructure;
    std::vector<CString> m_publishFolders;
    std::vector<PlacedObject> m_objects;

private:
    // The encoded file up to its checksum as pieces to write one after the other: frames holds the
    // bytes of the pieces that are not records, and the records are viewed where they lie.
    std::vector<std::string_view> BodyPieces(std::vector<std::vector<BYTE>>& frames) const;
};
