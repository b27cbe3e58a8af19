/*
 * Reads one borrowed block of bytes, by copying or by lending a span, and both ways advance the
 * same position. Writes are refused.
 */
#include "host/MemoryView.h"

#include "platform/base/Exceptions.h"

#include <algorithm>
#include <cstring>

UINT CMemoryView::Read(void* buffer, UINT count)
{
    // A position past the end (after a seek there) reads nothing.
    const std::size_t left = m_size - std::min(m_position, m_size);
    const std::size_t n = std::min<std::size_t>(count, left);
    if (n > 0)
        std::memcpy(buffer, m_data + m_position, n);
    m_position += n;
    return static_cast<UINT>(n);
}

std::span<const BYTE> CMemoryView::ReadInPlace(std::size_t count)
{
    // This test also keeps the subtraction below from wrapping round when a seek has gone past the
    // end.
    if (m_position >= m_size)
        return {};
    const std::size_t n = std::min(count, m_size - m_position);
    const std::span<const BYTE> lent(m_data + m_position, n);
    m_position += n;
    return lent;
}

void CMemoryView::Write(const void*, UINT)
{
    throw CFileException(CFileException::accessDenied, 0, {});
}

std::uint64_t CMemoryView::Seek(std::int64_t offset, UINT from)
{
    std::int64_t base = 0;
    if (from == current)
        base = static_cast<std::int64_t>(m_position);
    else if (from == end)
        base = static_cast<std::int64_t>(m_size);
    const std::int64_t at = base + offset;
    // With 10 bytes, -3 from the end gives position 7, while -11 gives -1 and throws before the
    // position is changed.
    if (at < 0)
        throw CFileException(CFileException::badSeek, 0, {});
    m_position = static_cast<std::size_t>(at);
    return m_position;
}
