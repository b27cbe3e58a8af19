#pragma once
// CJoinedView: a read-only file over several runs of bytes that others own, read as if they were
// one after another. A record whose long event list lies in a project's bytes is read that way,
// its own items around it, without being copied together first.

#include "platform/archive/CFile.h"

#include <cstddef>
#include <span>
#include <vector>

class CJoinedView : public CFile {
public:
    // The runs must outlive the view.
    explicit CJoinedView(std::vector<std::span<const BYTE>> runs);

    bool Open(const char16_t*, UINT, CFileException* = nullptr) override { return true; }
    void Close() override {}
    UINT Read(void* buffer, UINT count) override;
    // A view is never written; a write throws CFileException.
    void Write(const void* buffer, UINT count) override;
    std::uint64_t Seek(std::int64_t offset, UINT from) override;
    std::uint64_t GetPosition() const override { return m_position; }
    std::uint64_t GetLength() const override { return m_size; }
    void Flush() override {}
    // The bytes are lent where they lie, up to the end of the run that holds the position.
    std::span<const BYTE> ReadInPlace(std::size_t count) override;

private:
    // The run that holds m_position and where in it, after a move of the position.
    void findRun();

    std::vector<std::span<const BYTE>> m_runs;
    std::size_t m_size = 0;
    std::size_t m_position = 0;
    std::size_t m_run = 0;        // m_runs.size() at or past the end
    std::size_t m_runStart = 0;   // the position where m_runs[m_run] begins
};
