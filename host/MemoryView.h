#pragma once
// CMemoryView: a read-only file over bytes that someone else owns, so that an archive can read a
// project or a record where it lies instead of from a copy.

#include "platform/archive/CFile.h"

#include <cstddef>
#include <string_view>

class CMemoryView : public CFile {
public:
    // The bytes must outlive the view.
    CMemoryView(const void* data, std::size_t size) : m_data(static_cast<const BYTE*>(data)), m_size(size) {}
    explicit CMemoryView(std::string_view bytes) : CMemoryView(bytes.data(), bytes.size()) {}

    bool Open(const char16_t*, UINT, CFileException* = nullptr) override { return true; }
    void Close() override {}
    UINT Read(void* buffer, UINT count) override;
    // A view is never written; a write throws CFileException.
    void Write(const void* buffer, UINT count) override;
    std::uint64_t Seek(std::int64_t offset, UINT from) override;
    std::uint64_t GetPosition() const override { return m_position; }
    std::uint64_t GetLength() const override { return m_size; }
    void Flush() override {}
    // The bytes are lent where they lie, so an archive reads a record without copying it.
    std::span<const BYTE> ReadInPlace(std::size_t count) override;

private:
    const BYTE* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_position = 0;
};
