#include "host/Project.h"

#include "host/AtomicFile.h"
#include "host/BufferFile.h"
#include "host/Crc32.h"
#include "host/HostError.h"
#include "host/MemoryView.h"
#include "platform/archive/CArchive.h"
#include "platform/archive/CFile.h"
#include "platform/base/Exceptions.h"
#include "platform/system/ProcessHeap.h"

#include <array>
#include <cstring>

namespace {

// "BRINDLE" and the end-of-file control character, which keeps the binary rest off a terminal.
constexpr std::array<BYTE, 8> kMagic = {'B', 'R', 'I', 'N', 'D', 'L', 'E', 0x1A};
constexpr std::size_t kChecksumSize = 4;
// What Save checksums and then writes at a time: well within a core's own cache.
constexpr std::size_t kChecksumStretch = 512 * 1024;

[[noreturn]] void damaged(const std::string& why)
{
    throw HostError("the project file is damaged: " + why);
}

}  // namespace

std::vector<std::string_view> CProject::BodyPieces(std::vector<std::vector<BYTE>>& frames) const
{
    // The frame's own bytes before each record, then the record where it lies.
    frames.clear();
    frames.reserve(m_objects.size() + 1);
    const auto frame = [&](const auto& write) {
        CBufferFile file;
        {
            CArchive ar(&file, CArchive::store);
            write(ar);
            ar.Close();
        }
        frames.push_back(file.Detach());
    };
    const auto view = [](const std::vector<BYTE>& bytes) {
        return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    };
    std::vector<std::string_view> pieces;
    frame([&](CArchive& ar) {
        ar.Write(kMagic.data(), static_cast<UINT>(kMagic.size()));
        ar << kVersion;
        ar << m_strSiteStructure;
        ar.WriteCount(m_publishFolders.size());
        for (const CString& folder : m_publishFolders)
            ar << folder;
        ar.WriteCount(m_objects.size());
    });
    pieces.push_back(view(frames.back()));
    for (const PlacedObject& object : m_objects) {
        frame([&](CArchive& ar) {
            ar << object.id;
            ar << static_cast<DWORD>(object.record.size());
        });
        pieces.push_back(view(frames.back()));
        pieces.push_back(std::string_view(reinterpret_cast<const char*>(object.record.data()), object.record.size()));
    }
    return pieces;
}

namespace {

// The checksum as the file ends with it, least significant byte first.
std::array<char, kChecksumSize> checksumBytes(std::uint32_t crc)
{
    std::array<char, kChecksumSize> bytes{};
    for (std::size_t i = 0; i < kChecksumSize; ++i)
        bytes[i] = static_cast<char>(crc >> (8 * i));
    return bytes;
}

}  // namespace

std::vector<BYTE> CProject::Encode() const
{
    std::vector<std::vector<BYTE>> frames;
    std::vector<BYTE> bytes;
    std::uint32_t crc = 0;
    for (const std::string_view piece : BodyPieces(frames)) {
        crc = Crc32(piece.data(), piece.size(), crc);
        bytes.insert(bytes.end(), piece.begin(), piece.end());
    }
    const auto checksum = checksumBytes(crc);
    bytes.insert(bytes.end(), checksum.begin(), checksum.end());
    return bytes;
}

CProject CProject::Decode(std::string_view bytes, std::shared_ptr<const void> owner)
{
    // At least 12 bytes, 8 of magic and 4 of checksum, must be there before either is looked at;
    // this also keeps bodySize from wrapping below zero.
    if (bytes.size() < kMagic.size() + kChecksumSize ||
        std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) != 0)
        damaged("not a brindle project");
    const std::size_t bodySize = bytes.size() - kChecksumSize;
    std::uint32_t stored = 0;
    for (std::size_t i = 0; i < kChecksumSize; ++i)
        stored |= static_cast<std::uint32_t>(static_cast<BYTE>(bytes[bodySize + i])) << (8 * i);
    if (Crc32(bytes.data(), bodySize) != stored)
        damaged("its checksum does not match");

    // The view starts after the magic and stops before the checksum, so archive positions are 8
    // less than positions in bytes.
    CMemoryView file(bytes.substr(kMagic.size(), bodySize - kMagic.size()));
    CArchive ar(&file, CArchive::load);
    CProject project;
    try {
        DWORD version = 0;
        ar >> version;
        if (version == 0)
            damaged("version 0");
        // With kVersion at 1, format 2 gets this message instead of being called damaged.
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
            // The record is taken where it lies, and the archive goes on after it.
            const std::uint64_t at = ar.LoadPosition();
            // Comparing with what is left avoids a sum that could overflow. With 100 bytes in the
            // view and at = 90, a size of 11 is refused and 10 is accepted.
            if (size > file.GetLength() - at)
                throw CArchiveException(CArchiveException::endOfFile);
            const auto* start = reinterpret_cast<const BYTE*>(bytes.data()) + kMagic.size() + at;
            // With an owner the record shares the file's bytes and keeps them alive; without one
            // it must copy, as the caller's bytes may go after the return.
            object.record = owner ? CRecordBytes(owner, {start, size}) : CRecordBytes(std::vector<BYTE>(start, start + size));
            // The record was taken past the archive's back, so the archive has to be moved over it
            // to reach the next id.
            ar.Skip(size);
            project.m_objects.push_back(std::move(object));
        }
        // A body that ends exactly after the last record gives 0 here.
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
    const CFileBytes file = ReadFileBytes(path, kMaxFileSize, "a project file");
    // The file object ends with this function; the owner handed on keeps its bytes alive for the
    // records.
    return Load(path, file.View(), file.Owner());
}

CProject CProject::Load(const std::string& path, std::string_view bytes, std::shared_ptr<const void> owner)
{
    // A command that changes a project holds, besides the mapped file, the module's string of
    // every event (about the project's bytes in small heap blocks) and the records it encodes and
    // stores (about as much again each), which the heap serves from the same room.
    PrepareHeapFor(3 * bytes.size());
    try {
        return Decode(bytes, std::move(owner));
    } catch (const HostError& error) {
        throw HostError(path + ": " + error.what());
    }
}

void CProject::Save(const std::string& path, std::size_t limit) const
{
    std::vector<std::vector<BYTE>> frames;
    const std::vector<std::string_view> pieces = BodyPieces(frames);
    std::size_t size = kChecksumSize;
    for (const std::string_view piece : pieces)
        size += piece.size();
    if (size > limit)
        throw HostError(path + ": the project would be " + std::to_string(size >> 20) + " MiB, more than the " +
                        std::to_string(limit >> 20) + " MiB a project may be to be opened again; nothing is written");
    // The checksum is taken a stretch at a time right before the stretch is written, while its
    // bytes are still in the cache: a record of hundreds of megabytes is read from memory once.
    // A project may hold a database password, so a new one is private to its owner.
    WriteFileAtomically(
        path,
        [&pieces](const PieceWriter& write) {
            std::uint32_t crc = 0;
            for (std::string_view piece : pieces) {
                while (!piece.empty()) {
                    const std::string_view stretch = piece.substr(0, kChecksumStretch);
                    crc = Crc32(stretch.data(), stretch.size(), crc);
                    write(stretch);
                    piece.remove_prefix(stretch.size());
                }
            }
            const auto checksum = checksumBytes(crc);
            write(std::string_view(checksum.data(), checksum.size()));
        },
        0600);
}
