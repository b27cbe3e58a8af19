#include "host/Project.h"

#include "host/AtomicFile.h"
#include "host/BufferFile.h"
#include "host/Crc32.h"
#include "host/HostError.h"
#include "host/MemoryView.h"
#include "platform/archive/CArchive.h"
#include "platform/archive/CFile.h"
#include "platform/base/Exceptions.h"

#include <array>
#include <cstring>

namespace {

// "BRINDLE" and the end-of-file control character, which keeps the binary rest off a terminal.
constexpr std::array<BYTE, 8> kMagic = {'B', 'R', 'I', 'N', 'D', 'L', 'E', 0x1A};
constexpr std::size_t kChecksumSize = 4;

[[noreturn]] void damaged(const std::string& why)
{
    throw HostError("the project file is damaged: " + why);
}

}  // namespace

std::vector<BYTE> CProject::Encode() const
{
    // Room for the whole file at once: the records are most of it.
    std::size_t size = 4096 + static_cast<std::size_t>(m_strSiteStructure.GetLength()) * 2;
    for (const CString& folder : m_publishFolders)
        size += 8 + static_cast<std::size_t>(folder.GetLength()) * 2;
    for (const PlacedObject& object : m_objects)
        size += 8 + object.record.size();
    CBufferFile file(size + kChecksumSize);
    {
        CArchive ar(&file, CArchive::store);
        ar.Write(kMagic.data(), static_cast<UINT>(kMagic.size()));
        ar << kVersion;
        ar << m_strSiteStructure;
        ar.WriteCount(m_publishFolders.size());
        for (const CString& folder : m_publishFolders)
            ar << folder;
        ar.WriteCount(m_objects.size());
        for (const PlacedObject& object : m_objects) {
            ar << object.id;
            ar << static_cast<DWORD>(object.record.size());
            // The record goes straight into the file, not through the archive's buffer first.
            ar.Flush();
            file.Write(object.record.data(), static_cast<UINT>(object.record.size()));
        }
        ar.Close();
    }
    std::vector<BYTE> bytes = file.Detach();
    const std::uint32_t crc = Crc32(bytes.data(), bytes.size());
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<BYTE>(crc >> shift));
    return bytes;
}

CProject CProject::Decode(std::string_view bytes)
{
    if (bytes.size() < kMagic.size() + kChecksumSize ||
        std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) != 0)
        damaged("not a brindle project");
    const std::size_t bodySize = bytes.size() - kChecksumSize;
    std::uint32_t stored = 0;
    for (std::size_t i = 0; i < kChecksumSize; ++i)
        stored |= static_cast<std::uint32_t>(static_cast<BYTE>(bytes[bodySize + i])) << (8 * i);
    if (Crc32(bytes.data(), bodySize) != stored)
        damaged("its checksum does not match");

    CMemoryView file(bytes.substr(kMagic.size(), bodySize - kMagic.size()));
    CArchive ar(&file, CArchive::load);
    CProject project;
    try {
        DWORD version = 0;
        ar >> version;
        if (version == 0)
            damaged("version 0");
        if (version > kVersion)
            throw HostError("the project file was written by a newer brindle (format " + std::to_string(version) + ")");
        ar >> project.m_strSiteStructure;
        for (std::uint64_t n = ar.ReadCount(); n > 0; --n) {
            CString folder;
            ar >> folder;
            project.m_publishFolders.push_back(folder);
        }
        for (std::uint64_t n = ar.ReadCount(); n > 0; --n) {
            PlacedObject object;
            DWORD size = 0;
            ar >> object.id >> size;
            if (size > file.GetLength())
                damaged("a record runs past the end");
            object.record.resize(size);
            ar.ReadExact(object.record.data(), size);
            project.m_objects.push_back(std::move(object));
        }
        BYTE extra = 0;
        if (ar.Read(&extra, 1) != 0)
            damaged("bytes after the last record");
    } catch (const CArchiveException&) {
        damaged("it ends too early or holds a bad length");
    }
    return project;
}

CProject CProject::Load(const std::string& path)
{
    return Load(path, ReadFileBytes(path, kMaxFileSize, "a project file").View());
}

CProject CProject::Load(const std::string& path, std::string_view bytes)
{
    try {
        return Decode(bytes);
    } catch (const HostError& error) {
        throw HostError(path + ": " + error.what());
    }
}

void CProject::Save(const std::string& path) const
{
    const std::vector<BYTE> bytes = Encode();
    // A project may hold a database password, so a new one is private to its owner.
    WriteFileAtomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), 0600);
}
