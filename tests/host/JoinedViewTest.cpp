// An archive read through runs of bytes joined end to end reads what it reads from the same bytes
// in one piece, wherever the runs are cut: inside a string's header, inside its units, between
// two strings, and around a string longer than the archive's window.

#include "host/BufferFile.h"
#include "host/JoinedView.h"
#include "host/MemoryView.h"
#include "platform/archive/CArchive.h"
#include "platform/base/CString.h"
#include "platform/base/Exceptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<CString> texts()
{
    return {CString(u"short"), CString(std::u16string(300, u'm')), CString(), CString(std::u16string(70000, u'L')),
            CString(u"caf\u00E9 \u20AC"), CString(u"last")};
}

std::vector<BYTE> stored()
{
    CBufferFile file;
    {
        CArchive ar(&file, CArchive::store);
        const std::vector<CString> all = texts();
        ar.WriteCount(all.size());
        for (const CString& text : all)
            ar << text;
        ar << static_cast<DWORD>(0xCAFE);
        ar.Close();
    }
    return file.Detach();
}

std::vector<CString> readFrom(CFile& file)
{
    CArchive ar(&file, CArchive::load);
    std::vector<CString> read(ar.ReadCount());
    for (CString& text : read)
        ar >> text;
    DWORD last = 0;
    ar >> last;
    EXPECT_EQ(last, 0xCAFEu);
    BYTE extra = 0;
    EXPECT_EQ(ar.Read(&extra, 1), 0u) << "bytes after the end";
    return read;
}

// The bytes cut at the given offsets into runs (an offset twice gives an empty run).
std::vector<std::span<const BYTE>> cut(const std::vector<BYTE>& bytes, std::vector<std::size_t> at)
{
    std::vector<std::span<const BYTE>> runs;
    std::size_t from = 0;
    at.push_back(bytes.size());
    for (const std::size_t to : at) {
        runs.push_back(std::span<const BYTE>(bytes).subspan(from, to - from));
        from = to;
    }
    return runs;
}

TEST(JoinedView, ReadsTheSameWhereverTheRunsAreCut)
{
    const std::vector<BYTE> bytes = stored();
    const std::size_t n = bytes.size();
    // After the count (1 byte), a short string's header is 4 bytes and its units follow.
    const std::vector<std::vector<std::size_t>> cuts = {
        {}, {0}, {1}, {2}, {3}, {5}, {6}, {12}, {1, 1, 1}, {n / 2}, {n - 70000, n - 1000}, {n - 4}, {n - 1}, {n},
        {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 300, 301, 640, 641, 65536, 65537, 100000},
    };
    for (const std::vector<std::size_t>& at : cuts) {
        CJoinedView view(cut(bytes, at));
        EXPECT_EQ(view.GetLength(), n);
        EXPECT_EQ(readFrom(view), texts()) << "cut at " << testing::PrintToString(at);
        EXPECT_EQ(view.GetPosition(), n);
    }
}

TEST(JoinedView, SeeksAndSkipsAcrossRuns)
{
    const std::vector<BYTE> bytes = stored();
    CJoinedView view(cut(bytes, {3, 700, 60000}));
    CMemoryView whole(bytes.data(), bytes.size());
    for (const std::size_t at : {std::size_t{0}, std::size_t{3}, std::size_t{699}, std::size_t{700}, std::size_t{59999},
                                 bytes.size() - 1}) {
        EXPECT_EQ(view.Seek(static_cast<std::int64_t>(at), CFile::begin), at);
        BYTE got[8] = {};
        BYTE want[8] = {};
        EXPECT_EQ(view.Read(got, sizeof got), whole.Seek(static_cast<std::int64_t>(at), CFile::begin) == at ? whole.Read(want, sizeof want) : 0u);
        EXPECT_EQ(std::vector<BYTE>(got, got + 8), std::vector<BYTE>(want, want + 8)) << "at " << at;
    }
    // Skipping the first four strings in an archive lands on the fifth, across the runs.
    view.Seek(0, CFile::begin);
    CArchive ar(&view, CArchive::load);
    EXPECT_EQ(ar.ReadCount(), texts().size());
    for (int i = 0; i < 4; ++i)
        ar.SkipString();
    CString fifth;
    ar >> fifth;
    EXPECT_EQ(fifth, texts()[4]);
    EXPECT_EQ(view.Seek(0, CFile::end), bytes.size());
    BYTE past = 0;
    EXPECT_EQ(view.Read(&past, 1), 0u);
    EXPECT_THROW(view.Seek(-1, CFile::begin), CFileException);
    EXPECT_THROW(view.Write(&past, 1), CFileException);
}

TEST(JoinedView, ARecordCutShortIsAnErrorNotARead)
{
    const std::vector<BYTE> bytes = stored();
    // The long string's last thousand bytes are missing.
    std::vector<std::span<const BYTE>> runs = cut(bytes, {100, bytes.size() - 1008});
    runs.pop_back();
    CJoinedView view(runs);
    EXPECT_THROW(readFrom(view), CArchiveException);
}

}  // namespace
