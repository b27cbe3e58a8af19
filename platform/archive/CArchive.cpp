#include "platform/archive/CArchive.h"

#include "platform/archive/CFile.h"
#include "platform/base/Exceptions.h"
#include "platform/system/CodePage.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr std::size_t kBufferSize = 64 * 1024;
}

CArchive::CArchive(CFile* file, UINT mode) : m_file(file), m_mode(mode)
{
    m_buffer.reserve(kBufferSize);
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
    if (IsStoring() && !m_buffer.empty()) {
        m_file->Write(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
        m_buffer.clear();
    }
}

void CArchive::Close()
{
    Flush();
    m_closed = true;
}

void CArchive::fill()
{
    m_buffer.resize(kBufferSize);
    m_bufferPos = 0;
    m_bufferEnd = m_file->Read(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
}

CArchive::Room CArchive::roomFor(std::uint64_t count) const
{
    const std::uint64_t buffered = m_bufferEnd - m_bufferPos;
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

UINT CArchive::Read(void* buffer, UINT count)
{
    requireLoading();
    auto* out = static_cast<BYTE*>(buffer);
    UINT done = 0;
    while (done < count) {
        if (m_bufferPos == m_bufferEnd) {
            fill();
            if (m_bufferEnd == 0)
                break;
        }
        const std::size_t n = std::min<std::size_t>(count - done, m_bufferEnd - m_bufferPos);
        std::memcpy(out + done, m_buffer.data() + m_bufferPos, n);
        m_bufferPos += n;
        done += static_cast<UINT>(n);
    }
    return done;
}

void CArchive::ReadExact(void* buffer, std::size_t count)
{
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

void CArchive::Write(const void* buffer, UINT count)
{
    requireStoring();
    const auto* in = static_cast<const BYTE*>(buffer);
    m_buffer.insert(m_buffer.end(), in, in + count);
    if (m_buffer.size() >= kBufferSize)
        Flush();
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

CArchive& CArchive::operator<<(const CString& s)
{
    // Unicode marker: a byte FF and the 16-bit value FFFE, then the length in UTF-16 units.
    const auto length = static_cast<std::uint64_t>(s.GetLength());
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFE);
    if (length < 0xFF) {
        *this << static_cast<BYTE>(length);
    } else if (length < 0xFFFE) {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(length);
    } else {
        *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(length);
    }
    std::vector<BYTE> bytes(static_cast<std::size_t>(length) * 2);
    for (std::size_t i = 0; i < length; ++i) {
        const char16_t u = s.str()[i];
        bytes[2 * i] = static_cast<BYTE>(u);
        bytes[2 * i + 1] = static_cast<BYTE>(u >> 8);
    }
    Write(bytes.data(), static_cast<UINT>(bytes.size()));
    return *this;
}

CArchive& CArchive::operator>>(CString& s)
{
    int charSize = 1;
    std::uint64_t length = 0;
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

    const std::uint64_t bytes = length * static_cast<std::uint64_t>(charSize);
    const Room room = roomFor(bytes);
    if (room == Room::tooLittle)
        throw CArchiveException(CArchiveException::endOfFile, m_file->GetFilePath());
    std::vector<BYTE> raw;
    if (room == Room::enough) {
        raw.resize(static_cast<std::size_t>(bytes));
        ReadExact(raw.data(), raw.size());
    } else {
        // A stream cannot tell whether it holds the announced length: let memory grow only with
        // the bytes that actually arrive.
        while (raw.size() < bytes) {
            const std::size_t at = raw.size();
            raw.resize(at + static_cast<std::size_t>(std::min<std::uint64_t>(bytes - at, kBufferSize)));
            ReadExact(raw.data() + at, raw.size() - at);
        }
    }

    if (charSize == 1) {
        s = AnsiToString(reinterpret_cast<const char*>(raw.data()), raw.size());
        return *this;
    }
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(raw[2 * i] | (raw[2 * i + 1] << 8));
    s = CString(std::move(units));
    return *this;
}
