#include "platform/system/CodePage.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <iconv.h>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

class Converter {
public:
    Converter(const std::string& to, const std::string& from)
        : m_cd(iconv_open(to.c_str(), from.c_str()))
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv cannot convert from " + from + " to " + to);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    ~Converter() { iconv_close(m_cd); }

    // Back to the initial shift state, for a conversion that starts anew.
    void reset() const { iconv(m_cd, nullptr, nullptr, nullptr, nullptr); }

    // Converts all of the input. An input unit (inUnit bytes) that cannot be converted is skipped
    // and replacement, already in the target encoding, is written in its place.
    std::string convert(const char* in, std::size_t count, std::size_t inUnit,
                        const std::string& replacement) const
    {
        std::string out;
        std::vector<char> chunk(16 * 1024);
        char* src = const_cast<char*>(in);
        std::size_t left = count;
        while (left > 0) {
            char* dst = chunk.data();
            std::size_t room = chunk.size();
            const std::size_t r = iconv(m_cd, &src, &left, &dst, &room);
            out.append(chunk.data(), static_cast<std::size_t>(dst - chunk.data()));
            if (r != static_cast<std::size_t>(-1) || errno == E2BIG)
                continue;
            const std::size_t skip = std::min(left, inUnit);
            src += skip;
            left -= skip;
            out += replacement;
        }
        return out;
    }

    // Converts all of the input to UTF-16LE into out (resized as needed) and returns the number of
    // code units written. A byte that cannot be converted becomes U+FFFD.
    std::size_t convertInto(const char* in, std::size_t count, std::u16string& out) const
    {
        static_assert(std::endian::native == std::endian::little, "UTF-16LE is written in place");
        char* src = const_cast<char*>(in);
        std::size_t left = count;
        std::size_t used = 0;
        while (left > 0) {
            if (out.size() - used < 4)
                out.resize(out.size() + out.size() / 2 + 16);
            char* dst = reinterpret_cast<char*>(out.data() + used);
            std::size_t room = (out.size() - used) * sizeof(char16_t);
            const std::size_t before = room;
            const std::size_t r = iconv(m_cd, &src, &left, &dst, &room);
            used += (before - room) / sizeof(char16_t);
            if (r != static_cast<std::size_t>(-1) || errno == E2BIG)
                continue;
            ++src;
            --left;
            if (used == out.size())
                out.resize(out.size() + 16);
            out[used++] = u'\uFFFD';
        }
        return used;
    }

private:
    iconv_t m_cd;
};

// Opening a conversion looks it up and loads it, which cost more than converting the short texts
// of a record, one after another: each thread keeps the last conversion of each direction it used.
struct CachedConverter {
    std::string to;
    std::string from;
    std::unique_ptr<Converter> converter;
};

const Converter& converterFor(CachedConverter& cache, const std::string& to, const std::string& from)
{
    if (!cache.converter || cache.to != to || cache.from != from) {
        cache.converter = std::make_unique<Converter>(to, from);
        cache.to = to;
        cache.from = from;
    }
    cache.converter->reset();
    return *cache.converter;
}

}  // namespace

std::string AnsiCodePageName()
{
    const char* name = std::getenv("DOCKET_ANSI_CODEPAGE");
    return (name && *name) ? name : "WINDOWS-1252";
}

CString AnsiToString(const char* bytes, std::size_t count)
{
    if (count == 0)
        return {};
    thread_local CachedConverter cache;
    const Converter& toUtf16 = converterFor(cache, "UTF-16LE", AnsiCodePageName());
    // iconv writes straight into the result: a byte becomes at most one code unit in the 8-bit
    // code pages, so the first guess is nearly always the final size.
    std::u16string out(count, u'\0');
    std::size_t used = toUtf16.convertInto(bytes, count, out);
    out.resize(used);
    return CString(std::move(out));
}

std::string StringToAnsi(const CString& text)
{
    if (text.IsEmpty())
        return {};
    thread_local CachedConverter cache;
    const Converter& fromUtf16 = converterFor(cache, AnsiCodePageName(), "UTF-16LE");
    std::string in(static_cast<std::size_t>(text.GetLength()) * 2, '\0');
    for (std::size_t i = 0; i < text.str().size(); ++i) {
        in[2 * i] = static_cast<char>(text.str()[i] & 0xFF);
        in[2 * i + 1] = static_cast<char>(text.str()[i] >> 8);
    }
    return fromUtf16.convert(in.data(), in.size(), 2, "?");
}
