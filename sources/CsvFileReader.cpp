#include "sources/CsvFileReader.h"

#include "platform/archive/CFile.h"
#include "platform/base/Exceptions.h"
#include "sources/LineCollector.h"
#include "sources/TextDecoders.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// The file is read in pieces of this size, each decoded and cut into lines before the next is
// read, so that neither the whole file nor its whole UTF-16 text is ever held.
constexpr UINT kPiece = 64u << 10;

enum class Encoding { Utf16Le, Utf8, Ansi };

// Only a regular file is read: opening a named pipe would wait for a writer, and a device may
// never end.
bool isRegularFile(LPCWSTR fileName)
{
    struct stat st {};
    return fileName && ::stat(CString(fileName).ToUtf8().c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool startsWith(const char* bytes, std::size_t count, const char* mark)
{
    const std::size_t length = std::strlen(mark);
    return count >= length && std::memcmp(bytes, mark, length) == 0;
}

// Whether the file, from its first byte up to its first zero byte or its end, is UTF-8 that holds
// something besides ASCII. first holds the file's first count bytes; the check reads on only
// while the bytes can still be UTF-8, and leaves the file's position where it found it.
bool isNonAsciiUtf8(CFile& file, const char* first, std::size_t count)
{
    CUtf8Validator validator;
    const auto takeUntilZero = [&](const char* bytes, std::size_t n) {
        const void* zero = std::memchr(bytes, '\0', n);
        const std::size_t until = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - bytes) : n;
        return validator.Take(bytes, until) && !zero;
    };
    if (takeUntilZero(first, count) && count == kPiece) {
        const std::uint64_t position = file.GetPosition();
        std::vector<char> more(kPiece);
        for (;;) {
            const UINT got = file.Read(more.data(), kPiece);
            if (!takeUntilZero(more.data(), got) || got < kPiece)
                break;
        }
        file.Seek(static_cast<std::int64_t>(position), CFile::begin);
    }
    return validator.IsNonAsciiUtf8();
}

}  // namespace

int ReadCsvFile(LPCWSTR fileName, CStringArray& lines)
{
    return ReadCsvFileLines(fileName, [&lines](std::u16string_view line, int) {
        const int index = lines.GetSize();
        lines.SetSize(index + 1);
        lines.ElementAt(index) = CString(line);
    });
}

int ReadCsvFileLines(LPCWSTR fileName, const std::function<void(std::u16string_view line, int number)>& onLine,
                     CsvFileSharing sharing)
{
    try {
        if (!isRegularFile(fileName))
            return 0;
        CFile file;
        const UINT share = sharing == CsvFileSharing::Exclusive ? CFile::shareExclusive : CFile::shareDenyNone;
        if (!file.Open(fileName, CFile::modeRead | share | CFile::typeBinary))
            return 0;

        // Left unfilled: only the bytes read are used, and zeroing 64 KB cost a short file more
        // than reading it.
        std::size_t capacity = kPiece;
        std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(capacity);
        std::size_t size = file.Read(buffer.get(), kPiece);
        bool last = size < kPiece;

        // FF FE is UTF-16 LE, whose text keeps its mark; EF BB BF is UTF-8, whose mark is dropped.
        // A file without a mark that is UTF-8 and holds more than ASCII is UTF-8 as well; every
        // other file is in the ANSI code page.
        Encoding encoding = Encoding::Ansi;
        std::size_t start = 0;
        if (startsWith(buffer.get(), size, "\xFF\xFE")) {
            encoding = Encoding::Utf16Le;
        } else if (startsWith(buffer.get(), size, "\xEF\xBB\xBF")) {
            encoding = Encoding::Utf8;
            start = 3;
        } else if (isNonAsciiUtf8(file, buffer.get(), size)) {
            encoding = Encoding::Utf8;
        }
        const std::unique_ptr<CTextDecoder> decoder = encoding == Encoding::Utf16Le ? MakeUtf16LeDecoder()
                                                      : encoding == Encoding::Utf8  ? MakeUtf8Decoder()
                                                                                    : MakeAnsiDecoder();
        if (!decoder)
            return 1;  // a code page that iconv does not know gives no text

        CLineCollector collector(onLine);
        std::u16string text;
        std::size_t examined = start;  // bytes before this were searched for the end of the text
        for (;;) {
            // The text ends at its first zero byte, or in UTF-16 at its first NUL character.
            bool ended = false;
            if (encoding != Encoding::Utf16Le) {
                const void* zero = std::memchr(buffer.get() + examined, '\0', size - examined);
                if (zero) {
                    size = static_cast<std::size_t>(static_cast<const char*>(zero) - buffer.get());
                    ended = true;
                }
            }
            text.clear();
            const std::size_t used = decoder->Decode(buffer.get() + start, size - start, last || ended, text);
            if (encoding == Encoding::Utf16Le) {
                const std::size_t nul = text.find(u'\0');
                if (nul != std::u16string::npos) {
                    text.resize(nul);
                    ended = true;
                }
            }
            collector.Take(text);
            if (last || ended)
                break;

            // Bytes that begin a character the next piece completes go in front of it.
            const std::size_t kept = size - start - used;
            if (kept + kPiece > capacity) {
                std::unique_ptr<char[]> larger = std::make_unique_for_overwrite<char[]>(kept + kPiece);
                std::memcpy(larger.get(), buffer.get() + start + used, kept);
                buffer = std::move(larger);
                capacity = kept + kPiece;
            } else {
                std::memmove(buffer.get(), buffer.get() + start + used, kept);
            }
            const UINT got = file.Read(buffer.get() + kept, kPiece);
            size = kept + got;
            last = got < kPiece;
            start = 0;
            examined = kept;
        }
        collector.Finish();
        return 1;
    } catch (const CException&) {
    } catch (const std::exception&) {
    }
    return 0;
}
