#include "platform/system/CodePage.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iconv.h>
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

private:
    iconv_t m_cd;
};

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
    const Converter toUtf16("UTF-16LE", AnsiCodePageName());
    const std::string utf16 = toUtf16.convert(bytes, count, 1, std::string("\xFD\xFF", 2));
    std::u16string out(utf16.size() / 2, u'\0');
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(utf16[2 * i]) |
                                       (static_cast<unsigned char>(utf16[2 * i + 1]) << 8));
    return CString(std::move(out));
}

std::string StringToAnsi(const CString& text)
{
    if (text.IsEmpty())
        return {};
    const Converter fromUtf16(AnsiCodePageName(), "UTF-16LE");
    std::string in(static_cast<std::size_t>(text.GetLength()) * 2, '\0');
    for (std::size_t i = 0; i < text.str().size(); ++i) {
        in[2 * i] = static_cast<char>(text.str()[i] & 0xFF);
        in[2 * i + 1] = static_cast<char>(text.str()[i] >> 8);
    }
    return fromUtf16.convert(in.data(), in.size(), 2, "?");
}
