/*
 * Presents several borrowed byte runs as one read-only file. The position is kept twice, as an
 * offset in the whole and as a run index with that run's start. ReadInPlace advances both and Read
 * copies what it lends, while Seek sets the offset and has findRun work out the run again.
 */
#include "host/JoinedView.h"

#include "platform/base/Exceptions.h"

#include <algorithm>
#include <cstring>

CJoinedView::CJoinedView(std::vector<std::span<const BYTE>> runs)
{
    // Empty runs would stop a lender at their place as if the file ended there.
    std::erase_if(runs, [](std::span<const BYTE> run) { return run.empty(); });
    m_runs = std::move(runs);
    for (const std::span<const BYTE> run : m_runs)
        m_size += run.size();
}

void CJoinedView::findRun()
{
    m_run = 0;
    m_runStart = 0;
    // With runs of 3 and 5 bytes, position 3 gives run 1 starting at 3, and position 8 or beyond
    // gives run 2, which is past the last.
    while (m_run < m_runs.size() && m_position >= m_runStart + m_runs[m_run].size()) {
        m_runStart += m_runs[m_run].size();
        ++m_run;
    }
}

std::span<const BYTE> CJoinedView::ReadInPlace(std::size_t count)
{
    if (m_run >= m_runs.size() || count == 0)
        return {};
    const std::span<const BYTE> run = m_runs[m_run];
    const std::size_t offset = m_position - m_runStart;
    const std::size_t n = std::min(count, run.size() - offset);
    m_position += n;
    // Stepping on at once keeps the offset below the current run's size, so the next call lends at
    // least one byte unless the runs are used up.
    if (offset + n == run.size()) {
        m_runStart += run.size();
        ++m_run;
    }
    return run.subspan(offset, n);
}

UINT CJoinedView::Read(void* buffer, UINT count)
{
    auto* out = static_cast<BYTE*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const std::span<const BYTE> lent = ReadInPlace(count - done);
        if (lent.empty())
            break;
        std::memcpy(out + done, lent.data(), lent.size());
        done += lent.size();
    }
    return static_cast<UINT>(done);
}

void CJoinedView::Write(const void*, UINT)
{
    throw CFileException(CFileException::accessDenied, 0, {});
}

std::uint64_t CJoinedView::Seek(std::int64_t offset, UINT from)
{
    std::int64_t base = 0;
    if (from == current)
        base = static_cast<std::int64_t>(m_position);
    else if (from == end)
        base = static_cast<std::int64_t>(m_size);
    const std::int64_t at = base + offset;
    if (at < 0)
        throw CFileException(CFileException::badSeek, 0, {});
    // A position past the end reads nothing, as with the other views.
    m_position = static_cast<std::size_t>(at);
    findRun();
    return m_position;
}
