#pragma once
// CArchive: reads or writes values over a CFile in the framework's binary encodings: integers
// little-endian, strings with their Unicode marker and length prefix, counts in 16 or 48 bits.
// A short or damaged archive throws CArchiveException and is never read past its end.

#include "platform/base/CString.h"
#include "platform/base/Types.h"

#include <cstdint>
#include <memory>
#include <vector>

class CFile;

class CArchive {
public:
    enum Mode : UINT { store = 0, load = 1 };

    CArchive(CFile* file, UINT mode);
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;
    // Flushes a storing archive; errors there are lost, so call Close to see them.
    ~CArchive();

    bool IsLoading() const { return m_mode == load; }
    bool IsStoring() const { return m_mode == store; }
    CFile* GetFile() const { return m_file; }

    void Flush();
    void Close();

    UINT Read(void* buffer, UINT count);
    void Write(const void* buffer, UINT count);
    // Reads exactly count bytes or throws endOfFile.
    void ReadExact(void* buffer, std::size_t count);
    // Loading: passes over exactly count bytes, so that a caller can take them where they lie in
    // the file; throws endOfFile when fewer are left.
    void Skip(std::uint64_t count);
    // Loading: the position in the file of the next byte the archive hands out (the file's own
    // position is ahead by what the archive has read into its buffer).
    std::uint64_t LoadPosition() const;

    void WriteCount(std::uint64_t count);
    std::uint64_t ReadCount();

    // Whether bytes more can still be read, as far as the file can tell: false where it cannot
    // tell (a pipe). A reader can then size a container from a stored count without trusting it.
    bool CanRead(std::uint64_t bytes) const;
    // A hint that about bytes more are about to be stored, handed to the file (ReserveForWrite).
    void ReserveForStore(std::uint64_t bytes);
    // The bytes that operator<< stores for s, and WriteCount for count: to announce what follows
    // with ReserveForStore.
    static std::uint64_t StoredSize(const CString& s);
    static std::uint64_t StoredCountSize(std::uint64_t count) { return count < 0xFFFF ? 2 : 6; }

    CArchive& operator<<(BYTE v);
    CArchive& operator<<(WORD v);
    CArchive& operator<<(LONG v);
    CArchive& operator<<(DWORD v);
    CArchive& operator<<(const CString& s);
    CArchive& operator<<(const char16_t* s) { return *this << CString(s); }

    CArchive& operator>>(BYTE& v);
    CArchive& operator>>(WORD& v);
    CArchive& operator>>(LONG& v);
    CArchive& operator>>(DWORD& v);
    CArchive& operator>>(CString& s);
    // Loading: passes over one string as operator>> would read it, without making it.
    void SkipString();

private:
    struct StringHeader {
        int charSize;
        std::uint64_t length;  // in characters
    };
    StringHeader readStringHeader();
    void requireLoading() const;
    void requireStoring() const;
    // Takes the next bytes at hand: lent by the file where it holds them in memory, else read into
    // the buffer.
    void fill();
    std::size_t atHand() const { return static_cast<std::size_t>(m_readEnd - m_readPos); }
    // Whether count more bytes can be read, as far as the file can tell.
    enum class Room { enough, tooLittle, unknown };
    Room roomFor(std::uint64_t count) const;
    void writeUnits(const char16_t* units, std::size_t count);
    // Reads count units into text; an untrusted length grows the text only as bytes arrive.
    template <typename Text>
    void readGrowing(Text& text, std::size_t count, bool trusted);

    CFile* m_file;
    UINT m_mode;
    // Of a fixed size, and left unfilled: every byte is written or read into before it is used.
    // A loading archive makes it at its first copying read only: over a memory file it reads in
    // place and never needs one, and making 64 KB cost each such archive more than its record.
    std::unique_ptr<BYTE[]> m_buffer;
    std::size_t m_bufferEnd = 0;  // storing: bytes in the buffer not yet written
    // Loading: the bytes read ahead and not yet taken, in the buffer or in the file's own memory.
    const BYTE* m_readPos = nullptr;
    const BYTE* m_readEnd = nullptr;
    bool m_closed = false;
};
