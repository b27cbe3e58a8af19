#include "platform/archive/CArchive.h"

#include "platform/archive/CFile.h"
#include "platform/base/Exceptions.h"
#include "platform/system/CodePage.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>
#include <string>
#include <utility>

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

// The text of count little-endian UTF-16 units stored at bytes, in one allocation of its size.
std::u16string unitsAt(const BYTE* bytes, std::size_t count)
{
    if constexpr (std::endian::native == std::endian::little) {
        // At an even address the stored bytes are the units themselves; the string copies them
        // with memmove, so nothing reads the bytes as units in place.
        if (reinterpret_cast<std::uintptr_t>(bytes) % alignof(char16_t) == 0)
            return std::u16string(reinterpret_cast<const char16_t*>(bytes), count);
        std::u16string units(count, u'\0');
        std::memcpy(units.data(), bytes, 2 * count);
        return units;
    } else {
        std::u16string units(count, u'\0');
        for (std::size_t i = 0; i < count; ++i)
            units[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        return units;
    }
}

}  // namespace

CArchive::CArchive(CFile* file, UINT mode) : m_file(file), m_mode(mode)
{
    if (IsStoring())
        m_buffer = std::make_unique_for_overwrite<BYTE[]>(kBufferSize);
}

CArchive::~CArchive()
{
    if (IsStoring() && !m_closed) {
        try {
            Flush();
        } catch (...) {
            // A destructor must not throw; Close reports write errors.
        }
    }
}

void CArchive::requireLoading() const
{
    if (!IsLoading())
        throw CArchiveException(CArchiveException::writeOnly);
}

void CArchive::requireStoring() const
{
    if (!IsStoring())
        throw CArchiveException(CArchiveException::readOnly);
}

void CArchive::Flush()
{
    if (IsStoring() && m_bufferEnd > 0) {
        // Emptied first: a failed write must not be repeated by the destructor's flush.
        const std::size_t held = std::exchange(m_bufferEnd, 0);
        m_file->Write(m_buffer.get(), static_cast<UINT>(held));
    }
}

void CArchive::Close()
{
    Flush();
    m_closed = true;
}

void CArchive::fill()
{
    // A window of the same size as the buffer: the file's position runs as far ahead of the
    // reader as it does when the bytes are copied.
    const std::span<const BYTE> lent = m_file->ReadInPlace(kBufferSize);
    if (!lent.empty()) {
        m_readPos = lent.data();
        m_readEnd = lent.data() + lent.size();
        return;
    }
    if (!m_buffer)
        m_buffer = std::make_unique_for_overwrite<BYTE[]>(kBufferSize);
    const UINT n = m_file->Read(m_buffer.get(), static_cast<UINT>(kBufferSize));
    m_readPos = m_buffer.get();
    m_readEnd = m_readPos + n;
}

CArchive::Room CArchive::roomFor(std::uint64_t count) const
{
    const std::uint64_t buffered = atHand();
    if (count <= buffered)
        return Room::enough;
    try {
        const std::uint64_t length = m_file->GetLength();
        const std::uint64_t position = m_file->GetPosition();
        if (position > length || count - buffered > length - position)
            return Room::tooLittle;
        return Room::enough;
    } catch (const CFileException&) {
        return Room::unknown;  // not seekable: only the reads themselves find the end
    }
}

bool CArchive::CanRead(std::uint64_t bytes) const { return IsLoading() && roomFor(bytes) == Room::enough; }

void CArchive::ReserveForStore(std::uint64_t bytes)
{
    if (IsStoring() && bytes <= UINT64_MAX - m_bufferEnd)
        m_file->ReserveForWrite(m_bufferEnd + bytes);
}

UINT CArchive::Read(void* buffer, UINT count)
{
    requireLoading();
    auto* out = static_cast<BYTE*>(buffer);
    UINT done = 0;
    while (done < count) {
        if (m_readPos == m_readEnd) {
            // A long read goes straight into the caller's memory instead of through the buffer.
            if (count - done >= kBufferSize) {
                const UINT n = m_file->Read(out + done, count - done);
                done += n;
                if (n == 0)
                    break;
                continue;
            }
            fill();
            if (m_readPos == m_readEnd)
                break;
        }
        const std::size_t n = std::min<std::size_t>(count - done, atHand());
        std::memcpy(out + done, m_readPos, n);
        m_readPos += n;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CArchive::ReadExact(void* buffer, std::size_t count)
{
    if (count == 0)
        return;  // also for a null buffer, as an empty record or string gives
    // Most values lie wholly in the bytes at hand.
    if (IsLoading() && count <= atHand()) {
        std::memcpy(buffer, m_readPos, count);
        m_readPos += count;
        return;
    }
    // Read takes a 32-bit count, so longer reads go in pieces.
    auto* out = static_cast<BYTE*>(buffer);
    while (count > 0) {
        const UINT piece = static_cast<UINT>(std::min<std::size_t>(count, 0x40000000));
        if (Read(out, piece) != piece)
            throw CArchiveException(CArchiveException::endOfFile, m_file->GetFilePath());
        out += piece;
        count -= piece;
    }
}

void CArchive::Skip(std::uint64_t count)
{
    requireLoading();
    const std::uint64_t buffered = atHand();
    if (count <= buffered) {
        m_readPos += static_cast<std::size_t>(count);
        return;
    }
    if (roomFor(count) == Room::tooLittle)
        throw CArchiveException(CArchiveException::endOfFile, m_file->GetFilePath());
    m_readPos = m_readEnd;
    const std::uint64_t rest = count - buffered;
    const std::uint64_t before = m_file->GetPosition();
    if (m_file->Seek(static_cast<std::int64_t>(rest), CFile::current) != before + rest)
        throw CArchiveException(CArchiveException::endOfFile, m_file->GetFilePath());
}

std::uint64_t CArchive::LoadPosition() const
{
    requireLoading();
    return m_file->GetPosition() - atHand();
}

void CArchive::Write(const void* buffer, UINT count)
{
    requireStoring();
    const auto* in = static_cast<const BYTE*>(buffer);
    if (count > kBufferSize - m_bufferEnd) {
        Flush();
        // What does not fit into an empty buffer goes to the file at once.
        if (count >= kBufferSize) {
            m_file->Write(in, count);
            return;
        }
    }
    std::memcpy(m_buffer.get() + m_bufferEnd, in, count);
    m_bufferEnd += count;
}

CArchive& CArchive::operator<<(BYTE v)
{
    Write(&v, 1);
    return *this;
}

CArchive& CArchive::operator<<(WORD v)
{
    const BYTE b[2] = {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8)};
    Write(b, 2);
    return *this;
}

CArchive& CArchive::operator<<(DWORD v)
{
    const BYTE b[4] = {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16),
                       static_cast<BYTE>(v >> 24)};
    Write(b, 4);
    return *this;
}

CArchive& CArchive::operator<<(LONG v) { return *this << static_cast<DWORD>(v); }

CArchive& CArchive::operator>>(BYTE& v)
{
    ReadExact(&v, 1);
    return *this;
}

CArchive& CArchive::operator>>(WORD& v)
{
    BYTE b[2];
    ReadExact(b, 2);
    v = static_cast<WORD>(b[0] | (b[1] << 8));
    return *this;
}

CArchive& CArchive::operator>>(DWORD& v)
{
    BYTE b[4];
    ReadExact(b, 4);
    v = static_cast<DWORD>(b[0]) | (static_cast<DWORD>(b[1]) << 8) | (static_cast<DWORD>(b[2]) << 16) |
        (static_cast<DWORD>(b[3]) << 24);
    return *this;
}

CArchive& CArchive::operator>>(LONG& v)
{
    DWORD d = 0;
    *this >> d;
    v = static_cast<LONG>(d);
    return *this;
}

void CArchive::WriteCount(std::uint64_t count)
{
    if (count < 0xFFFF) {
        *this << static_cast<WORD>(count);
        return;
    }
    *this << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(count);
}

std::uint64_t CArchive::ReadCount()
{
    WORD w = 0;
    *this >> w;
    if (w != 0xFFFF)
        return w;
    DWORD d = 0;
    *this >> d;
    return d;
}

std::uint64_t CArchive::StoredSize(const CString& s)
{
    const auto length = static_cast<std::uint64_t>(s.GetLength());
    const std::uint64_t prefix = length < 0xFF ? 4 : (length < 0xFFFE ? 6 : 10);
    return prefix + 2 * length;
}

CArchive& CArchive::operator<<(const CString& s)
{
    // Unicode marker: a byte FF and the 16-bit value FFFE, then the length in UTF-16 units.
    const auto length = static_cast<std::uint64_t>(s.GetLength());
    if constexpr (std::endian::native == std::endian::little) {
        // Most strings are short: marker, length and units go into the buffer in one step.
        const std::size_t bytes = 4 + 2 * static_cast<std::size_t>(length);
        if (IsStoring() && length < 0xFF && bytes <= kBufferSize - m_bufferEnd) {
            BYTE* out = m_buffer.get() + m_bufferEnd;
            out[0] = 0xFF;
            out[1] = 0xFE;
            out[2] = 0xFF;
            out[3] = static_cast<BYTE>(length);
            // memmove stays a call of the C library's copy; GCC expands a memcpy of this bounded
            // size inline as a string instruction that runs slower on these lengths.
            std::memmove(out + 4, s.GetString(), bytes - 4);
            m_bufferEnd += bytes;
            return *this;
        }
    }
    BYTE prefix[10] = {0xFF, 0xFE, 0xFF};
    std::size_t used = 3;
    auto put = [&](std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            prefix[used++] = static_cast<BYTE>(v >> (8 * i));
    };
    if (length < 0xFF) {
        put(length, 1);
    } else if (length < 0xFFFE) {
        put(0xFF, 1);
        put(length, 2);
    } else {
        put(0xFFFFFF, 3);
        put(length, 4);
    }
    Write(prefix, static_cast<UINT>(used));
    writeUnits(s.GetString(), static_cast<std::size_t>(length));
    return *this;
}

void CArchive::writeUnits(const char16_t* units, std::size_t count)
{
    if constexpr (std::endian::native == std::endian::little) {
        // The units in memory are already the little-endian bytes of the record.
        const auto* bytes = reinterpret_cast<const BYTE*>(units);
        std::size_t left = count * 2;
        while (left > 0) {
            const UINT piece = static_cast<UINT>(std::min<std::size_t>(left, 0x40000000));
            Write(bytes, piece);
            bytes += piece;
            left -= piece;
        }
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            const BYTE pair[2] = {static_cast<BYTE>(units[i]), static_cast<BYTE>(units[i] >> 8)};
            Write(pair, 2);
        }
    }
}

CArchive::StringHeader CArchive::readStringHeader()
{
    int charSize = 1;
    std::uint64_t length = 0;
    if (IsLoading() && atHand() >= 4 && m_readPos[0] == 0xFF && m_readPos[1] == 0xFE && m_readPos[2] == 0xFF &&
        m_readPos[3] < 0xFF) {
        // The usual form, a short Unicode string, read from the bytes at hand in one step.
        charSize = 2;
        length = m_readPos[3];
        m_readPos += 4;
    } else {
        BYTE b = 0;
        *this >> b;
        if (b < 0xFF) {
            length = b;
        } else {
            WORD w = 0;
            *this >> w;
            if (w == 0xFFFE) {
                charSize = 2;
                *this >> b;
                if (b < 0xFF) {
                    length = b;
                } else {
                    *this >> w;
                    length = w;
                }
            } else {
                length = w;
            }
            if (length == 0xFFFF) {
                DWORD d = 0;
                *this >> d;
                length = d;
            }
        }
    }
    return {charSize, length};
}

void CArchive::SkipString()
{
    const auto [charSize, length] = readStringHeader();
    Skip(length * static_cast<std::uint64_t>(charSize));
}

CArchive& CArchive::operator>>(CString& s)
{
    const auto [charSize, length] = readStringHeader();
    const std::uint64_t bytes = length * static_cast<std::uint64_t>(charSize);
    if (bytes <= atHand()) {
        // The whole text lies in the bytes at hand: it is made straight from them.
        const BYTE* at = std::exchange(m_readPos, m_readPos + bytes);
        if (charSize == 1) {
            s = AnsiToString(reinterpret_cast<const char*>(at), static_cast<std::size_t>(bytes));
            return *this;
        }
        s = CString(unitsAt(at, static_cast<std::size_t>(length)));
        return *this;
    }

    const Room room = roomFor(bytes);
    if (room == Room::tooLittle)
        throw CArchiveException(CArchiveException::endOfFile, m_file->GetFilePath());

    if (charSize == 1) {
        std::string raw;
        readGrowing(raw, static_cast<std::size_t>(bytes), room == Room::enough);
        s = AnsiToString(raw.data(), raw.size());
        return *this;
    }
    std::u16string units;
    readGrowing(units, static_cast<std::size_t>(length), room == Room::enough);
    if constexpr (std::endian::native != std::endian::little) {
        for (char16_t& u : units)
            u = static_cast<char16_t>((u >> 8) | (u << 8));
    }
    s = CString(std::move(units));
    return *this;
}

template <typename Text>
void CArchive::readGrowing(Text& text, std::size_t count, bool trusted)
{
    using Unit = typename Text::value_type;
    if (trusted) {
        text.resize(count);
        ReadExact(text.data(), count * sizeof(Unit));
        return;
    }
    // A stream cannot tell whether it holds the announced length: let memory grow only with the
    // bytes that actually arrive.
    while (text.size() < count) {
        const std::size_t at = text.size();
        text.resize(at + std::min(count - at, kBufferSize / sizeof(Unit)));
        ReadExact(text.data() + at, (text.size() - at) * sizeof(Unit));
    }
}
