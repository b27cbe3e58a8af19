#include "platform/archive/CArchive.h"
#include "platform/archive/CFile.h"
#include "platform/base/CMapStringToString.h"
#include "platform/base/CStringArray.h"
#include "platform/base/Exceptions.h"

#include "tests/support/CStringPrinter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <unistd.h>
#include <vector>

// The largest single request made of operator new, so that a test can tell that a bogus length in
// an archive did not make the reader reserve memory for it.
namespace {
std::atomic<std::size_t> g_largestRequest{0};
}

void* operator new(std::size_t size)
{
    std::size_t seen = g_largestRequest.load();
    while (size > seen && !g_largestRequest.compare_exchange_weak(seen, size)) {
    }
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Bytes = std::vector<BYTE>;

Bytes stored(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    return file.Detach();
}

CString loadString(Bytes bytes)
{
    CMemFile file(std::move(bytes));
    CArchive ar(&file, CArchive::load);
    CString s;
    ar >> s;
    return s;
}

Bytes concat(Bytes head, const Bytes& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The UTF-16 units of text, little-endian.
Bytes unitsOf(const CString& text)
{
    Bytes out;
    for (const char16_t u : text.str()) {
        out.push_back(static_cast<BYTE>(u));
        out.push_back(static_cast<BYTE>(u >> 8));
    }
    return out;
}

// A text of n units that differ from one another, so a shifted or dropped unit shows.
CString textOfLength(int n)
{
    std::u16string s(static_cast<std::size_t>(n), u'\0');
    for (int i = 0; i < n; ++i)
        s[static_cast<std::size_t>(i)] = static_cast<char16_t>(u'A' + i % 26 + (i % 7) * 0x100);
    return CString(s);
}

}  // namespace

TEST(ArchiveEncoding, IntegersAreLittleEndian)
{
    const Bytes bytes = stored([](CArchive& ar) {
        ar << static_cast<LONG>(100) << static_cast<LONG>(-2) << static_cast<DWORD>(0x01020304)
           << static_cast<WORD>(0xBEEF) << static_cast<BYTE>(0x7F);
    });
    EXPECT_EQ(bytes, (Bytes{0x64, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01, 0xEF, 0xBE, 0x7F}));

    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    LONG a = 0, b = 0;
    DWORD c = 0;
    WORD d = 0;
    BYTE e = 0;
    ar >> a >> b >> c >> d >> e;
    EXPECT_EQ(a, 100);
    EXPECT_EQ(b, -2);
    EXPECT_EQ(c, 0x01020304u);
    EXPECT_EQ(d, 0xBEEF);
    EXPECT_EQ(e, 0x7F);
}

TEST(ArchiveEncoding, StringLengthPrefixAtEachBoundary)
{
    struct Case {
        int length;
        Bytes prefix;  // marker and length, before the units
    };
    const Case cases[] = {
        {0, {0xFF, 0xFE, 0xFF, 0x00}},
        {1, {0xFF, 0xFE, 0xFF, 0x01}},
        {254, {0xFF, 0xFE, 0xFF, 0xFE}},
        {255, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}},
        {256, {0xFF, 0xFE, 0xFF, 0xFF, 0x00, 0x01}},
        {0xFFFD, {0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {0xFFFF, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {0x10000, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const CString text = textOfLength(c.length);
        const Bytes bytes = stored([&](CArchive& ar) { ar << text; });
        EXPECT_EQ(bytes, concat(c.prefix, unitsOf(text)));
        EXPECT_EQ(CArchive::StoredSize(text), bytes.size());
        EXPECT_TRUE(loadString(bytes) == text);
    }
}

TEST(ArchiveEncoding, StringUnitsAreWrittenAsTheyAre)
{
    // A surrogate pair and a lone surrogate are two and one units; nothing is converted.
    const CString text(u"\u00E9\xD834\xDD1E\xDC00");
    const Bytes bytes = stored([&](CArchive& ar) { ar << text; });
    EXPECT_EQ(bytes, (Bytes{0xFF, 0xFE, 0xFF, 0x04, 0xE9, 0x00, 0x34, 0xD8, 0x1E, 0xDD, 0x00, 0xDC}));
    EXPECT_EQ(loadString(bytes), text);
}

TEST(ArchiveEncoding, EightBitStringsOfOlderArchivesReadThroughTheAnsiCodePage)
{
    unsetenv("DOCKET_ANSI_CODEPAGE");
    struct Case {
        Bytes bytes;
        CString expected;
    };
    const Bytes latin(300, 0xE9);
    const Case cases[] = {
        {{0x00}, CString()},
        {{0x04, 'a', 0xE9, 0x80, 0x9F}, CString(u"a\u00E9\u20AC\u0178")},
        {concat({0xFF, 0x2C, 0x01}, latin), CString(u'\u00E9', 300)},
        {{0xFF, 0xFF, 0xFF, 0x03, 0x00, 0x00, 0x00, 'a', 'b', 'c'}, CString(u"abc")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(loadString(c.bytes), c.expected) << loadString(c.bytes).ToUtf8();
    }
}

TEST(ArchiveEncoding, EightBitLengthPrefixAtEachBoundary)
{
    // Older archives hold 8-bit strings: one length byte below FF, else FF and 16 bits below FFFF,
    // else FF FFFF and 32 bits. An integer after the string shows that exactly its bytes were read.
    unsetenv("DOCKET_ANSI_CODEPAGE");
    struct Case {
        std::size_t length;
        Bytes prefix;
    };
    const Case cases[] = {
        {253, {0xFD}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {256, {0xFF, 0x00, 0x01}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {0x10000, {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        Bytes text(c.length);
        for (std::size_t i = 0; i < c.length; ++i)
            text[i] = static_cast<BYTE>('a' + i % 26);
        Bytes bytes = concat(concat(c.prefix, text), {0x2A, 0x00, 0x00, 0x00});
        CMemFile file(std::move(bytes));
        CArchive ar(&file, CArchive::load);
        CString s;
        LONG after = 0;
        ar >> s >> after;
        ASSERT_EQ(s.GetLength(), static_cast<int>(c.length));
        EXPECT_EQ(s[0], u'a');
        EXPECT_EQ(s[static_cast<int>(c.length) - 1], static_cast<char16_t>(u'a' + (c.length - 1) % 26));
        EXPECT_EQ(after, 42);
    }
}

TEST(ArchiveEncoding, EightBitStringsFollowTheConfiguredCodePage)
{
    setenv("DOCKET_ANSI_CODEPAGE", "WINDOWS-1251", 1);
    const CString cyrillic = loadString({0x02, 0xC0, 0xE6});
    unsetenv("DOCKET_ANSI_CODEPAGE");
    EXPECT_EQ(cyrillic, u"\u0410\u0436");
    // Unicode strings do not depend on the code page.
    setenv("DOCKET_ANSI_CODEPAGE", "WINDOWS-1251", 1);
    const CString unicode = loadString({0xFF, 0xFE, 0xFF, 0x01, 0xE9, 0x00});
    unsetenv("DOCKET_ANSI_CODEPAGE");
    EXPECT_EQ(unicode, u"\u00E9");
}

TEST(ArchiveEncoding, CountsUseSixteenBitsBelowFFFF)
{
    struct Case {
        std::uint64_t count;
        Bytes bytes;
    };
    const Case cases[] = {
        {0, {0x00, 0x00}},
        {3, {0x03, 0x00}},
        {0xFFFE, {0xFE, 0xFF}},
        {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {0x12345678, {0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const Bytes bytes = stored([&](CArchive& ar) { ar.WriteCount(c.count); });
        EXPECT_EQ(bytes, c.bytes);
        EXPECT_EQ(CArchive::StoredCountSize(c.count), bytes.size());
        CMemFile file(bytes);
        CArchive ar(&file, CArchive::load);
        EXPECT_EQ(ar.ReadCount(), c.count);
    }
}

TEST(ArchiveEncoding, ListOfFFFFStringsUsesTheLongCount)
{
    CStringArray list;
    list.SetSize(0xFFFF);
    list.SetAt(0xFFFE, u"last");
    const Bytes bytes = stored([&](CArchive& ar) { list.Serialize(ar); });
    ASSERT_GE(bytes.size(), 6u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 6), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}));
    EXPECT_EQ(list.StoredSize(), bytes.size());

    CStringArray loaded;
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    loaded.Serialize(ar);
    ASSERT_EQ(loaded.GetSize(), 0xFFFF);
    EXPECT_EQ(loaded[0xFFFE], u"last");
}

TEST(ArchiveDamage, ShortOrDamagedStringsThrowEndOfFile)
{
    const Bytes cases[] = {
        {},
        {0xFF},
        {0xFF, 0xFE},
        {0xFF, 0xFE, 0xFF},
        {0xFF, 0xFE, 0xFF, 0x02, 'A', 0x00, 'B'},     // half a unit missing
        {0xFF, 0xFE, 0xFF, 0xFF, 0x10},                // 16-bit length cut short
        {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x01},    // 32-bit length cut short
        {0xFF, 0xFE, 0xFF, 0xFF, 0x00, 0x01, 'A', 0},  // 256 units announced, one there
        {0x05, 'a', 'b'},                              // 8-bit string cut short
        {0xFF, 0x10, 0x00, 'a'},
    };
    for (const Bytes& bytes : cases) {
        SCOPED_TRACE(testing::PrintToString(bytes));
        try {
            loadString(bytes);
            ADD_FAILURE() << "no exception";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
        }
    }
}

TEST(ArchiveDamage, HugeBogusLengthIsRefusedWithoutReservingMemory)
{
    const Bytes cases[] = {
        {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 'A', 0x00},  // Unicode, 4 G units
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b'},                     // 8-bit, 2 G bytes
    };
    for (const Bytes& bytes : cases) {
        g_largestRequest = 0;
        EXPECT_THROW(loadString(bytes), CArchiveException);
        EXPECT_LT(g_largestRequest.load(), 1u << 20);
    }
}

TEST(ArchiveDamage, HugeBogusCountIsRefusedWithoutReservingMemory)
{
    // A list count of 0xFFFFFFFF with one string behind it.
    const Bytes bytes = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00};
    g_largestRequest = 0;
    CStringArray list;
    {
        CMemFile file(bytes);
        CArchive ar(&file, CArchive::load);
        EXPECT_THROW(list.Serialize(ar), CArchiveException);
    }
    CMapStringToString map;
    {
        CMemFile file(bytes);
        CArchive ar(&file, CArchive::load);
        EXPECT_THROW(map.Serialize(ar), CArchiveException);
    }
    EXPECT_LT(g_largestRequest.load(), 1u << 20);
}

TEST(ArchiveDamage, StreamOfUnknownLengthIsNotTrustedEither)
{
    // A pipe cannot tell how much is left, so the reader must reserve neither the announced
    // length of a string nor the announced count of a list.
    const auto piped = [](const Bytes& bytes) {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        EXPECT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(fds[1]);
        auto file = std::make_unique<CFile>(CString::FromUtf8("/dev/fd/" + std::to_string(fds[0])), CFile::modeRead);
        close(fds[0]);
        return file;
    };
    {
        const auto file = piped({0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 'A', 0x00});
        g_largestRequest = 0;
        CArchive ar(file.get(), CArchive::load);
        CString s;
        EXPECT_THROW(ar >> s, CArchiveException);
        EXPECT_LT(g_largestRequest.load(), 1u << 20);
    }
    {
        const auto file = piped({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00});
        g_largestRequest = 0;
        CArchive ar(file.get(), CArchive::load);
        CStringArray list;
        EXPECT_THROW(list.Serialize(ar), CArchiveException);
        EXPECT_LT(g_largestRequest.load(), 1u << 20);
    }
}

TEST(ArchiveDamage, ReadingNeverPassesTheEnd)
{
    // Two integers, then one byte of a third: the third read fails and the first two stay good.
    CMemFile file(Bytes{1, 0, 0, 0, 2, 0, 0, 0, 3});
    CArchive ar(&file, CArchive::load);
    LONG a = 0, b = 0, c = 77;
    ar >> a >> b;
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_THROW(ar >> c, CArchiveException);
    EXPECT_EQ(c, 77);
}

TEST(ArchiveDamage, MemoryFileReadAfterASeekPastItsEnd)
{
    CMemFile file(Bytes{1, 2, 3, 4});
    EXPECT_EQ(file.Seek(10, CFile::begin), 10u);
    BYTE buffer[4] = {9, 9, 9, 9};
    EXPECT_EQ(file.Read(buffer, 4), 0u);
    EXPECT_EQ(buffer[0], 9);
    EXPECT_EQ(file.GetPosition(), 10u);
    EXPECT_EQ(file.GetLength(), 4u);
    {
        CArchive ar(&file, CArchive::load);
        LONG v = 77;
        EXPECT_THROW(ar >> v, CArchiveException);
        EXPECT_EQ(v, 77);
    }
    // Writing there fills the gap with zeros.
    const BYTE five = 5;
    file.Write(&five, 1);
    EXPECT_EQ(file.Data(), (Bytes{1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 5}));
    EXPECT_THROW(file.Seek(-12, CFile::current), CFileException);
}

TEST(ArchiveDamage, MemoryFileWritesOverAndPastItsEnd)
{
    CMemFile file(Bytes{1, 2, 3, 4});
    file.Seek(2, CFile::begin);
    const BYTE three[3] = {7, 8, 9};
    file.Write(three, 3);
    EXPECT_EQ(file.Data(), (Bytes{1, 2, 7, 8, 9}));
    EXPECT_EQ(file.GetPosition(), 5u);

    // Growing through many appends and one large write keeps every byte in its place.
    Bytes expected = file.Data();
    Bytes large(9 << 20);
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<BYTE>(i * 131 + 7);
    for (std::size_t at = 0; at < large.size();) {
        const UINT piece = static_cast<UINT>(std::min<std::size_t>(large.size() - at, 1 + at % 70000));
        file.Write(large.data() + at, piece);
        at += piece;
    }
    file.Write(large.data(), static_cast<UINT>(large.size()));
    expected.insert(expected.end(), large.begin(), large.end());
    expected.insert(expected.end(), large.begin(), large.end());
    EXPECT_TRUE(file.Data() == expected);
}

// A file whose writes fail, as a full disk does.
class FullFile : public CMemFile {
public:
    void Write(const void*, UINT) override { throw CFileException(CFileException::diskFull, 28, u"full"); }
};

TEST(ArchiveModes, DestroyedWithoutCloseAStoringArchiveStillWritesItsBytes)
{
    const Bytes expected = stored([](CArchive& ar) { ar << static_cast<LONG>(100) << CString(u"ab"); });
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar << static_cast<LONG>(100) << CString(u"ab");
    }
    EXPECT_EQ(file.Data(), expected);

    // A write error there cannot be reported: it is lost, and the destructor does not throw.
    FullFile full;
    EXPECT_NO_THROW({
        CArchive ar(&full, CArchive::store);
        ar << static_cast<LONG>(1);
    });
    // Close does report it.
    CArchive ar(&full, CArchive::store);
    ar << static_cast<LONG>(1);
    EXPECT_THROW(ar.Close(), CFileException);

    // A loading archive destroyed without Close leaves the file as it was.
    CMemFile input(Bytes{7, 0, 0, 0, 8});
    {
        CArchive loading(&input, CArchive::load);
        LONG v = 0;
        loading >> v;
    }
    EXPECT_EQ(input.Data(), (Bytes{7, 0, 0, 0, 8}));
}

TEST(ArchiveDamage, SkippingStopsAtTheEndOfAMemoryFile)
{
    for (const std::uint64_t skip : {std::uint64_t{11}, std::uint64_t{1} << 20, std::uint64_t{1} << 40}) {
        CMemFile file(Bytes(10, 7));
        CArchive ar(&file, CArchive::load);
        ar.Skip(4);
        EXPECT_EQ(ar.LoadPosition(), 4u);
        EXPECT_THROW(ar.Skip(skip - 4), CArchiveException) << skip;
    }
    CMemFile file(Bytes(10, 7));
    CArchive ar(&file, CArchive::load);
    ar.Skip(10);  // exactly to the end
    EXPECT_EQ(ar.LoadPosition(), 10u);
    BYTE b = 0;
    EXPECT_THROW(ar >> b, CArchiveException);
}

TEST(ArchiveDamage, ReadingNothingNeedsNoMemory)
{
    // An empty record read into an empty vector passes its null data pointer.
    CMemFile file(Bytes{1, 0, 0, 0});
    CArchive ar(&file, CArchive::load);
    std::vector<BYTE> none;
    ar.ReadExact(none.data(), 0);
    LONG v = 0;
    ar >> v;
    EXPECT_EQ(v, 1);
    ar.ReadExact(none.data(), 0);  // at the end as well
}

TEST(ArchiveModes, WrongDirectionIsRefused)
{
    CMemFile file;
    CArchive storing(&file, CArchive::store);
    LONG v = 0;
    EXPECT_THROW(storing >> v, CArchiveException);

    CMemFile input(Bytes{0, 0, 0, 0});
    CArchive loading(&input, CArchive::load);
    EXPECT_THROW(loading << static_cast<LONG>(1), CArchiveException);
}

TEST(ArchiveMemory, MemoryFileLendsItsBytesFromThePosition)
{
    CMemFile file(Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    file.Seek(3, CFile::begin);
    const auto lent = [&](std::size_t count) {
        const std::span<const BYTE> bytes = file.ReadInPlace(count);
        return Bytes(bytes.begin(), bytes.end());
    };
    EXPECT_EQ(lent(4), (Bytes{4, 5, 6, 7}));
    EXPECT_EQ(file.GetPosition(), 7u);
    EXPECT_EQ(lent(100), (Bytes{8, 9, 10}));
    EXPECT_EQ(file.GetPosition(), 10u);
    EXPECT_TRUE(lent(1).empty());
    file.Seek(20, CFile::begin);
    EXPECT_TRUE(lent(1).empty());
    EXPECT_EQ(file.GetPosition(), 20u);
    EXPECT_EQ(file.GetLength(), 10u);
}

TEST(ArchiveMemory, StringsAcrossTheReadWindowsLoadAsFromADiskFile)
{
    // Strings of every short length, some long ones and, between them, 8-bit strings that take
    // an odd number of bytes and so move the following units to odd offsets: many of them straddle the archive's
    // 64 KiB windows. Read from memory (where the bytes lie) and from a disk file (copied through
    // the buffer), the list is the one written.
    std::vector<CString> expected;
    Bytes bytes;
    for (int i = 0; i < 4000; ++i) {
        if (i % 7 == 3) {
            const int n = 2 + 2 * (i % 5);  // with its length byte odd: the next units start at an odd offset
            bytes.push_back(static_cast<BYTE>(n));
            for (int k = 0; k < n; ++k)
                bytes.push_back(static_cast<BYTE>('a' + k));
            expected.push_back(CString(std::u16string(u"abcdefghij", static_cast<std::size_t>(n))));
            continue;
        }
        const CString text = textOfLength(i == 1000 ? 70000 : (i == 2500 ? 0xFFFE : i % 300));
        const Bytes one = stored([&](CArchive& ar) { ar << text; });
        bytes.insert(bytes.end(), one.begin(), one.end());
        expected.push_back(text);
    }
    const auto check = [&](CFile& file) {
        CArchive ar(&file, CArchive::load);
        for (const CString& text : expected) {
            CString back;
            ar >> back;
            ASSERT_TRUE(back == text) << "at a string of " << text.GetLength() << " units";
        }
        LONG more = 0;
        EXPECT_THROW(ar >> more, CArchiveException);
    };
    CMemFile memory(bytes);
    check(memory);

    char dir[] = "/tmp/docket-archive-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const CString path = CString::FromUtf8(std::string(dir) + "/strings.bin");
    {
        CFile out(path, CFile::modeCreate | CFile::modeWrite);
        out.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    }
    {
        CFile disk(path, CFile::modeRead);
        EXPECT_TRUE(disk.ReadInPlace(16).empty());
        check(disk);
    }
    unlink(path.ToUtf8().c_str());
    rmdir(dir);
}

TEST(ArchiveMemory, ReservedRoomTakesTheWritesWithoutMovingTheBytes)
{
    CMemFile file(Bytes{1, 2, 3, 4});
    file.Seek(2, CFile::begin);
    CArchive ar(&file, CArchive::store);
    ar << static_cast<WORD>(0x0605);  // held in the archive's buffer: the reservation counts it
    const Bytes large(300000, 7);
    ar.ReserveForStore(large.size());
    EXPECT_EQ(file.Data(), (Bytes{1, 2, 3, 4}));  // room, not bytes
    const BYTE* const room = file.Data().data();
    ar.Write(large.data(), static_cast<UINT>(large.size()));
    ar.ReserveForStore(UINT64_MAX);  // more than any file can take: ignored
    ar.Close();
    EXPECT_EQ(file.Data().data(), room);
    EXPECT_EQ(file.Data(), concat(Bytes{1, 2, 5, 6}, large));
}

TEST(ArchiveFile, StoreAndLoadThroughARealFile)
{
    char dir[] = "/tmp/docket-archive-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const CString path = CString::FromUtf8(std::string(dir) + "/record.bin");
    const CString text = textOfLength(70000);  // larger than the archive's buffer
    {
        CFile file(path, CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        ar << static_cast<LONG>(100) << text << static_cast<LONG>(-1);
        ar.Close();
    }
    {
        CFile file(path, CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        LONG version = 0, last = 0;
        CString back;
        ar >> version >> back >> last;
        EXPECT_EQ(version, 100);
        EXPECT_TRUE(back == text);
        EXPECT_EQ(last, -1);
        EXPECT_THROW(ar >> last, CArchiveException);
    }
    unlink(path.ToUtf8().c_str());
    rmdir(dir);
}

TEST(ArchiveFile, CreatingOverALongerFileTruncatesItUnlessAskedNotTo)
{
    char dir[] = "/tmp/docket-archive-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/record.bin";
    const auto writeOver = [&](UINT extraFlags) {
        {
            CFile file(CString::FromUtf8(path), CFile::modeCreate | CFile::modeWrite);
            const std::vector<BYTE> old(100, 0xAA);
            file.Write(old.data(), static_cast<UINT>(old.size()));
        }
        CFile file(CString::FromUtf8(path), CFile::modeCreate | CFile::modeWrite | extraFlags);
        const BYTE now[] = {1, 2, 3};
        file.Write(now, sizeof now);
        file.Close();
        CFile back(CString::FromUtf8(path), CFile::modeRead);
        return back.GetLength();
    };
    // A shorter record written over a longer one must not keep the old record's tail.
    EXPECT_EQ(writeOver(0), 3u);
    EXPECT_EQ(writeOver(CFile::modeNoTruncate), 100u);
    unlink(path.c_str());
    rmdir(dir);
}

TEST(ArchiveFile, OpeningAMissingFileThrowsFileNotFound)
{
    try {
        CFile file(u"/nonexistent-docket-dir/x.bin", CFile::modeRead);
        ADD_FAILURE() << "no exception";
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
        EXPECT_NE(e.GetErrorMessage().Find(u"x.bin"), -1);
    }
}
