#include "sources/TextDecoders.h"

#include "platform/system/CodePage.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <map>
#include <mutex>

namespace {

constexpr char16_t kReplacement = u'\uFFFD';

class Utf16LeDecoder : public CTextDecoder {
public:
    std::size_t Decode(const char* bytes, std::size_t count, bool last, std::u16string& out) override
    {
        static_assert(std::endian::native == std::endian::little, "the units are copied as they are");
        const std::size_t units = count / 2;
        const std::size_t start = out.size();
        out.resize(start + units);
        std::memcpy(out.data() + start, bytes, units * 2);
        return last ? count : units * 2;
    }
};

void appendCodePoint(char32_t cp, std::u16string& out)
{
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
        return;
    }
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

// The length of the sequence that lead begins and the range its first continuation byte must lie
// in; 0 when lead cannot begin one.
struct Utf8Lead {
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
};

Utf8Lead utf8Lead(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return {2};
    if (lead == 0xE0)
        return {3, 0xA0, 0xBF};
    if (lead == 0xED)
        return {3, 0x80, 0x9F};  // no surrogates
    if (lead >= 0xE1 && lead <= 0xEF)
        return {3};
    if (lead == 0xF0)
        return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3)
        return {4};
    if (lead == 0xF4)
        return {4, 0x80, 0x8F};  // up to U+10FFFF
    return {};
}

class Utf8Decoder : public CTextDecoder {
public:
    std::size_t Decode(const char* bytes, std::size_t count, bool last, std::u16string& out) override
    {
        const auto* s = reinterpret_cast<const unsigned char*>(bytes);
        out.reserve(out.size() + count);
        std::size_t i = 0;
        while (i < count) {
            const unsigned char lead = s[i];
            if (lead < 0x80) {
                out.push_back(lead);
                ++i;
                continue;
            }
            const Utf8Lead rule = utf8Lead(lead);
            if (rule.length == 0) {
                out.push_back(kReplacement);
                ++i;
                continue;
            }
            char32_t cp = lead & (0x7F >> rule.length);
            unsigned char low = rule.low;
            unsigned char high = rule.high;
            int taken = 1;
            while (taken < rule.length && i + taken < count && s[i + taken] >= low && s[i + taken] <= high) {
                cp = (cp << 6) | (s[i + taken] & 0x3F);
                low = 0x80;
                high = 0xBF;
                ++taken;
            }
            if (taken == rule.length) {
                appendCodePoint(cp, out);
            } else if (i + taken == count && !last) {
                return i;  // the next piece may complete it
            } else {
                out.push_back(kReplacement);
            }
            i += static_cast<std::size_t>(taken);
        }
        return count;
    }
};

// iconv from the code page to UTF-16LE, in pieces; a byte it cannot convert becomes U+FFFD.
class IconvDecoder : public CTextDecoder {
public:
    explicit IconvDecoder(iconv_t cd) : m_cd(cd) {}
    IconvDecoder(const IconvDecoder&) = delete;
    IconvDecoder& operator=(const IconvDecoder&) = delete;
    ~IconvDecoder() override { iconv_close(m_cd); }

    std::size_t Decode(const char* bytes, std::size_t count, bool last, std::u16string& out) override
    {
        char* src = const_cast<char*>(bytes);
        std::size_t left = count;
        std::size_t used = out.size();
        while (left > 0) {
            if (convert(&src, &left, out, used))
                continue;
            const int error = errno;
            if (error == E2BIG) {
                out.resize(out.size() + out.size() / 2 + 16);
                continue;
            }
            if (error == EINVAL && !last)
                break;  // the next piece completes the character
            ++src;
            --left;
            if (used == out.size())
                out.resize(used + 16);
            out[used++] = kReplacement;
        }
        // A code page that holds a character back (to join it with the next) lets it go now.
        if (last)
            while (!convert(nullptr, nullptr, out, used) && errno == E2BIG)
                out.resize(out.size() + out.size() / 2 + 16);
        out.resize(used);
        return count - left;
    }

private:
    // One call of iconv into out from used on, which grows when it is nearly full; used moves on by
    // what was written. False when iconv stopped short (see errno).
    bool convert(char** src, std::size_t* left, std::u16string& out, std::size_t& used)
    {
        static_assert(std::endian::native == std::endian::little, "UTF-16LE is written in place");
        if (out.size() - used < 16)
            out.resize(used + (left ? *left : 0) + out.size() / 2 + 16);
        char* dst = reinterpret_cast<char*>(out.data() + used);
        std::size_t room = (out.size() - used) * sizeof(char16_t);
        const std::size_t before = room;
        const std::size_t r = iconv(m_cd, src, left, &dst, &room);
        const int error = errno;
        used += (before - room) / sizeof(char16_t);
        errno = error;
        return r != static_cast<std::size_t>(-1);
    }

    iconv_t m_cd;
};

using ByteTable = std::array<char16_t, 256>;

class TableDecoder : public CTextDecoder {
public:
    explicit TableDecoder(std::shared_ptr<const ByteTable> table) : m_table(std::move(table))
    {
        for (int byte = 0; byte < 0x80; ++byte)
            m_asciiAsItIs = m_asciiAsItIs && (*m_table)[byte] == byte;
    }

    std::size_t Decode(const char* bytes, std::size_t count, bool /*last*/, std::u16string& out) override
    {
        const std::size_t start = out.size();
        out.resize(start + count);
        const ByteTable& table = *m_table;
        const auto* in = reinterpret_cast<const unsigned char*>(bytes);
        char16_t* to = out.data() + start;
        std::size_t i = 0;
        if (m_asciiAsItIs) {
            // Most text is ASCII: a block is widened as it is, which the compiler does many bytes
            // at a time, and only its bytes above 7F are then looked up. The block is copied out
            // first, so that the compiler knows that the writes cannot change it.
            static_assert(std::endian::native == std::endian::little, "byte k of a word is its bits 8k to 8k + 7");
            constexpr std::size_t kBlock = 16;
            for (; i + kBlock <= count; i += kBlock) {
                unsigned char block[kBlock];
                std::memcpy(block, in + i, kBlock);
                for (std::size_t k = 0; k < kBlock; ++k)
                    to[i + k] = block[k];
                std::uint64_t halves[2];
                std::memcpy(halves, block, kBlock);
                for (std::size_t half = 0; half < 2; ++half) {
                    for (std::uint64_t high = halves[half] & 0x8080808080808080u; high != 0; high &= high - 1) {
                        const std::size_t k = 8 * half + static_cast<std::size_t>(std::countr_zero(high)) / 8;
                        to[i + k] = table[block[k]];
                    }
                }
            }
        }
        for (; i < count; ++i)
            to[i] = table[in[i]];
        return count;
    }

private:
    std::shared_ptr<const ByteTable> m_table;
    bool m_asciiAsItIs = true;
};

iconv_t openToUtf16(const std::string& codePage)
{
    return iconv_open("UTF-16LE", codePage.c_str());
}

// The code page's character for each byte, when it has one byte per character and no byte
// changes what its neighbour means; else null.
std::shared_ptr<const ByteTable> makeByteTable(const std::string& codePage)
{
    auto table = std::make_shared<ByteTable>();
    for (int byte = 0; byte < 256; ++byte) {
        IconvDecoder alone(openToUtf16(codePage));
        const char in = static_cast<char>(byte);
        std::u16string out;
        alone.Decode(&in, 1, true, out);
        // A byte that begins a longer character comes out as U+FFFD alone; the check below
        // catches it with its continuation.
        if (out.size() != 1)
            return nullptr;
        (*table)[byte] = out[0];
    }
    // Every pair of bytes must come out as its two characters: some code pages join a letter and
    // a following accent into one character, and multi-byte ones join a lead byte and its trail.
    std::string pairs;
    pairs.reserve(2 * 256 * 256);
    for (int first = 1; first < 256; ++first) {
        for (int second = 1; second < 256; ++second) {
            pairs += static_cast<char>(first);
            pairs += static_cast<char>(second);
        }
    }
    IconvDecoder together(openToUtf16(codePage));
    std::u16string converted;
    together.Decode(pairs.data(), pairs.size(), true, converted);
    if (converted.size() != pairs.size())
        return nullptr;
    for (std::size_t i = 0; i < pairs.size(); ++i)
        if (converted[i] != (*table)[static_cast<unsigned char>(pairs[i])])
            return nullptr;
    return table;
}

struct ByteTables {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const ByteTable>> tables;
};

ByteTables& byteTables()
{
    static ByteTables tables;
    return tables;
}

// The table of the code page, made once; null for a code page that has none.
std::shared_ptr<const ByteTable> byteTableOf(const std::string& codePage)
{
    ByteTables& made = byteTables();
    const std::lock_guard<std::mutex> lock(made.mutex);
    const auto found = made.tables.find(codePage);
    if (found != made.tables.end())
        return found->second;
    return made.tables[codePage] = makeByteTable(codePage);
}

// The table made before for the code page, or null. Only a code page that iconv opened has one.
std::shared_ptr<const ByteTable> madeByteTable(const std::string& codePage)
{
    ByteTables& made = byteTables();
    const std::lock_guard<std::mutex> lock(made.mutex);
    const auto found = made.tables.find(codePage);
    return found != made.tables.end() ? found->second : nullptr;
}

}  // namespace

std::unique_ptr<CTextDecoder> MakeUtf16LeDecoder()
{
    return std::make_unique<Utf16LeDecoder>();
}

std::unique_ptr<CTextDecoder> MakeUtf8Decoder()
{
    return std::make_unique<Utf8Decoder>();
}

std::unique_ptr<CTextDecoder> MakeAnsiDecoder()
{
    const std::string codePage = AnsiCodePageName();
    // A code page with a table needs no conversion opened to show that iconv knows it: opening
    // one cost a short file as much as decoding it.
    if (std::shared_ptr<const ByteTable> table = madeByteTable(codePage))
        return std::make_unique<TableDecoder>(std::move(table));
    const iconv_t cd = openToUtf16(codePage);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return nullptr;
    if (std::shared_ptr<const ByteTable> table = byteTableOf(codePage)) {
        iconv_close(cd);
        return std::make_unique<TableDecoder>(std::move(table));
    }
    return std::make_unique<IconvDecoder>(cd);
}

bool CUtf8Validator::Take(const char* bytes, std::size_t count)
{
    const auto* s = reinterpret_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < count && m_valid; ++i) {
        const unsigned char byte = s[i];
        if (m_pending > 0) {
            if (byte < m_low || byte > m_high) {
                m_valid = false;
                break;
            }
            --m_pending;
            m_low = 0x80;
            m_high = 0xBF;
            continue;
        }
        if (byte < 0x80) {
            // Runs of ASCII, the bulk of most files, eight bytes at a time.
            while (i + 8 < count) {
                std::uint64_t word = 0;
                std::memcpy(&word, s + i + 1, 8);
                if (word & 0x8080808080808080u)
                    break;
                i += 8;
            }
            continue;
        }
        const Utf8Lead rule = utf8Lead(byte);
        if (rule.length == 0) {
            m_valid = false;
            break;
        }
        m_nonAscii = true;
        m_pending = rule.length - 1;
        m_low = rule.low;
        m_high = rule.high;
    }
    return m_valid;
}
