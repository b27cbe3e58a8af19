#pragma once
// CBufferFile: a write-only file that appends to a byte vector, for archives that store a
// project or a record. Each write is appended as it comes, with no zeroed room before it.

#include "platform/archive/CFile.h"

#include <cstddef>
#include <vector>

class CBufferFile : public CFile {
public:
    // reserve: the bytes expected, so that the buffer grows once.
    explicit CBufferFile(std::size_t reserve = 0);

    bool Open(const char16_t*, UINT, CFileException* = nullptr) override { return true; }
    void Close() override {}
    // The buffer is never read back; a read throws CFileException.
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    // Only the end of what is written is a position: a seek anywhere else throws CFileException.
    std::uint64_t Seek(std::int64_t offset, UINT from) override;
    std::uint64_t GetPosition() const override { return m_data.size(); }
    std::uint64_t GetLength() const override { return m_data.size(); }
    void Flush() override {}

    std::vector<BYTE> Detach() { return std::move(m_data); }

private:
    std::vector<BYTE> m_data;
};
