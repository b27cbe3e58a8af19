#pragma once
// CFile: a binary file opened by path; CMemFile: the same interface over memory.

#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class CFileException;

class CFile : public CObject {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,  // fails with a sharing violation while another holder locks it
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile() = default;
    // Opens the file or throws CFileException.
    CFile(const char16_t* fileName, UINT openFlags);
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    ~CFile() override;

    // Returns false and fills error (when given) instead of throwing.
    virtual bool Open(const char16_t* fileName, UINT openFlags, CFileException* error = nullptr);
    virtual void Close();
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    virtual std::uint64_t Seek(std::int64_t offset, UINT from);
    virtual std::uint64_t GetPosition() const;
    virtual std::uint64_t GetLength() const;
    virtual void Flush();

    // A file that holds its bytes in memory lends a loading archive up to count bytes from the
    // position where they lie, and the position moves past them, as a Read of them would; the
    // bytes stay valid until the file is next written, resized or destroyed. Empty at the end and
    // for files that do not hold their bytes in memory (the default), which are read with Read.
    virtual std::span<const BYTE> ReadInPlace(std::size_t count);
    // A hint that about bytes more are about to be written at the position: a file that grows in
    // memory takes the room at once instead of growing step by step. The default ignores it.
    virtual void ReserveForWrite(std::uint64_t bytes);

    bool IsOpen() const { return m_fd >= 0; }
    const CString& GetFilePath() const { return m_strFileName; }

private:
    [[noreturn]] void throwErrno(int error) const;

    int m_fd = -1;
    CString m_strFileName;
};

class CMemFile : public CFile {
public:
    CMemFile() = default;
    explicit CMemFile(std::vector<BYTE> data) : m_data(std::move(data)) {}

    bool Open(const char16_t*, UINT, CFileException* = nullptr) override { return true; }
    void Close() override {}
    UINT Read(void* buffer, UINT count) override;
    void Write(const void* buffer, UINT count) override;
    std::uint64_t Seek(std::int64_t offset, UINT from) override;
    std::uint64_t GetPosition() const override { return m_position; }
    std::uint64_t GetLength() const override { return m_data.size(); }
    void Flush() override {}
    std::span<const BYTE> ReadInPlace(std::size_t count) override;
    void ReserveForWrite(std::uint64_t bytes) override;

    const std::vector<BYTE>& Data() const { return m_data; }
    std::vector<BYTE> Detach() { m_position = 0; return std::move(m_data); }

private:
    void grow(std::size_t needed);

    std::vector<BYTE> m_data;
    std::size_t m_position = 0;
};
