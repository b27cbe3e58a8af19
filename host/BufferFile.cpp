#include "host/BufferFile.h"

#include "platform/base/Exceptions.h"
#include "platform/base/LargeBuffer.h"

CBufferFile::CBufferFile(std::size_t reserve)
{
    m_data.reserve(reserve);
    AdviseLargeBuffer(m_data.data(), m_data.capacity());
}

UINT CBufferFile::Read(void*, UINT)
{
    throw CFileException(CFileException::accessDenied, 0, {});
}

void CBufferFile::Write(const void* buffer, UINT count)
{
    const auto* bytes = static_cast<const BYTE*>(buffer);
    m_data.insert(m_data.end(), bytes, bytes + count);
}

std::uint64_t CBufferFile::Seek(std::int64_t offset, UINT from)
{
    const std::int64_t size = static_cast<std::int64_t>(m_data.size());
    // An origin other than begin counts from the end: after 10 bytes, 10 from begin or 0 from
    // elsewhere passes, while 4 from begin throws.
    const std::int64_t at = from == begin ? offset : size + offset;
    if (at != size)
        throw CFileException(CFileException::badSeek, 0, {});
    return m_data.size();
}
