#include "sources/CsvFileReader.h"

#include "platform/archive/CFile.h"
#include "platform/base/Exceptions.h"
#include "platform/system/CodePage.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

// The file's bytes, read in pieces so that files beyond the range of one read work too.
std::vector<char> readAll(CFile& file, std::uint64_t length)
{
    std::vector<char> bytes(static_cast<std::size_t>(length));
    constexpr std::uint64_t kPiece = 64u << 20;
    std::uint64_t done = 0;
    while (done < length) {
        const UINT want = static_cast<UINT>(std::min(kPiece, length - done));
        const UINT got = file.Read(bytes.data() + done, want);
        done += got;
        if (got < want)
            break;  // the file became shorter while it was read
    }
    bytes.resize(static_cast<std::size_t>(done));
    return bytes;
}

std::u16string_view untilFirstNul(std::u16string_view text)
{
    return text.substr(0, std::min(text.find(u'\0'), text.size()));
}

// The file starts with the byte-order mark of UTF-16 little-endian.
bool hasUtf16Mark(const std::vector<char>& bytes)
{
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
           static_cast<unsigned char>(bytes[1]) == 0xFE;
}

// UTF-16 little-endian from the first byte on, the byte-order mark included; an odd last byte
// is dropped.
CString decodeUtf16(const std::vector<char>& bytes)
{
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                        (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return CString(std::move(text));
}

// The ANSI code page up to the first zero byte; an unusable code page gives no text.
CString decodeAnsi(const std::vector<char>& bytes)
{
    if (bytes.empty())
        return {};
    const void* zero = std::memchr(bytes.data(), '\0', bytes.size());
    const std::size_t count = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes.data())
                                   : bytes.size();
    try {
        return AnsiToString(bytes.data(), count);
    } catch (const std::runtime_error&) {
        return {};
    }
}

// The white space that CString::Trim removes; a CR counts as well, since every CR goes anyway.
bool isBlank(char16_t ch)
{
    return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\v' || ch == u'\f';
}

// Every LF ends a line; each line loses its CRs and the white space at both ends, and only the
// lines with something left are kept.
void appendLines(std::u16string_view text, CStringArray& lines)
{
    std::size_t start = 0;
    for (;;) {
        const std::size_t lf = text.find(u'\n', start);
        std::u16string_view raw = text.substr(start, lf == std::u16string_view::npos ? lf : lf - start);
        while (!raw.empty() && isBlank(raw.front()))
            raw.remove_prefix(1);
        while (!raw.empty() && isBlank(raw.back()))
            raw.remove_suffix(1);
        if (!raw.empty()) {
            std::u16string line;
            line.reserve(raw.size());
            // A CR inside the line joins its two sides; blanks that meet at such a join stay.
            for (std::size_t from = 0; from < raw.size();) {
                const std::size_t cr = std::min(raw.find(u'\r', from), raw.size());
                line.append(raw.substr(from, cr - from));
                from = cr + 1;
            }
            const int index = lines.GetSize();
            lines.SetSize(index + 1);
            lines.ElementAt(index) = CString(std::move(line));
        }
        if (lf == std::u16string_view::npos)
            return;
        start = lf + 1;
    }
}

}  // namespace

int ReadCsvFile(LPCWSTR fileName, CStringArray& lines)
{
    try {
        CFile file;
        if (!file.Open(fileName, CFile::modeRead | CFile::shareExclusive | CFile::typeBinary))
            return 0;
        const std::uint64_t length = file.GetLength();
        CString text;
        {
            // The bytes go before the lines are made, so a large file is not held three times.
            const std::vector<char> bytes = readAll(file, length);
            file.Close();
            text = hasUtf16Mark(bytes) ? decodeUtf16(bytes) : decodeAnsi(bytes);
        }
        appendLines(untilFirstNul(text.view()), lines);
        return 1;
    } catch (const CException&) {
    } catch (const std::exception&) {
    }
    return 0;
}
