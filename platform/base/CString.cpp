/*
 * Implements a UTF-16 text value on top of std::u16string: searching, slicing, editing, case
 * mapping, printf-style formatting and conversion to and from UTF-8. Text given as a bare pointer
 * first becomes a view in which null counts as empty. For formatting, one scanner walks the
 * format, takes the typed arguments in order and appends the result. Editing calls change the
 * string in place, while slices come back as new strings. Positions and lengths count code units,
 * so a character above U+FFFF takes two. Direct writing needs an order of calls: get the buffer,
 * fill it, then release it to settle the length.
 */
#include "platform/base/CString.h"

#include "platform/base/LargeBuffer.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cwctype>
#include <locale.h>
#include <stdexcept>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The C.UTF-8 locale carries the full Unicode case tables; the plain C locale knows only ASCII.
locale_t caseLocale()
{
    // Created once, at the first use, and kept for the life of the program. Only character classes
    // and case are covered, and the program's own locale stays untouched.
    static const locale_t locale = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return l ? l : newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
    }();
    return locale;
}

// Widths and precisions beyond this are taken as this; nobody formats a field of a million units.
constexpr long long kMaxWidth = 1 << 20;

bool isSurrogate(char16_t ch) { return ch >= 0xD800 && ch <= 0xDFFF; }

bool isWhite(char16_t ch)
{
    return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n' || ch == u'\v' || ch == u'\f';
}

std::u16string_view viewOf(const char16_t* text)
{
    // Building a view from a null pointer would be undefined, so null becomes the empty view. The
    // view ends at the first zero unit and owns nothing.
    return text ? std::u16string_view(text) : std::u16string_view();
}

bool inSet(char16_t ch, std::u16string_view set) { return set.find(ch) != std::u16string_view::npos; }


// Pads a converted value to its field width, as printf does.
void appendPadded(std::u16string& out, std::u16string_view body, int width, bool leftAlign)
{
    // The width is a minimum: a body of 3 units in a width of 5 gets two blanks, while one of 7
    // units gives a pad of -2 and goes out whole.
    const int pad = width - static_cast<int>(body.size());
    if (pad > 0 && !leftAlign)
        out.append(static_cast<std::size_t>(pad), u' ');
    out += body;
    if (pad > 0 && leftAlign)
        out.append(static_cast<std::size_t>(pad), u' ');
}

// Appends to out in one pass over the format. Plain units are copied, and each conversion is
// rebuilt as a narrow spec while its width, alignment and precision are also kept as numbers. Text
// and characters use those numbers; numeric values use the spec with snprintf.
void formatInto(std::u16string& out, std::u16string_view format, std::initializer_list<CFormatArg> args)
{
    auto next = args.begin();
    // Arguments are taken strictly left to right: a star width first, then a star precision, then
    // the value. Once they run out this gives null, and the code that asked puts zero or an empty
    // text in its place.
    auto takeArg = [&]() -> const CFormatArg* {
        if (next == args.end())
            return nullptr;
        return &*next++;
    };

    std::size_t i = 0;
    while (i < format.size()) {
        const char16_t ch = format[i++];
        if (ch != u'%' || i >= format.size()) {
            out += ch;
            continue;
        }
        if (format[i] == u'%') {
            out += u'%';
            ++i;
            continue;
        }

        // Collect the conversion "%[flags][width][.precision][length]conversion".
        std::string spec = "%";
        bool leftAlign = false;
        while (i < format.size() && inSet(format[i], u"-+ #0")) {
            leftAlign |= format[i] == u'-';
            spec += static_cast<char>(format[i++]);
        }
        int width = 0;
        if (i < format.size() && format[i] == u'*') {
            // A negative width from the arguments means left alignment, as in printf.
            const CFormatArg* a = takeArg();
            const long long w = a ? a->asSigned() : 0;
            leftAlign |= w < 0;
            // For an argument of -5 the width becomes 5 and the spec gets "-5", so that the text
            // padding and snprintf both align left.
            width = static_cast<int>(std::min<long long>(w < 0 ? -w : w, kMaxWidth));
            spec += leftAlign ? "-" : "";
            spec += std::to_string(width);
            ++i;
        }
        while (i < format.size() && format[i] >= u'0' && format[i] <= u'9') {
            width = static_cast<int>(std::min<long long>(width * 10LL + (format[i] - u'0'), kMaxWidth));
            spec += static_cast<char>(format[i++]);
        }
        int precision = -1;
        if (i < format.size() && format[i] == u'.') {
            spec += '.';
            ++i;
            precision = 0;
            if (i < format.size() && format[i] == u'*') {
                // A negative precision from the arguments counts as none.
                const CFormatArg* a = takeArg();
                const long long p = a ? a->asSigned() : 0;
                precision = p < 0 ? -1 : static_cast<int>(std::min<long long>(p, kMaxWidth));
                // The point is taken back out of the spec, because a point left alone would mean
                // precision 0 rather than none.
                if (precision < 0)
                    spec.pop_back();
                else
                    spec += std::to_string(precision);
                ++i;
            }
            while (i < format.size() && format[i] >= u'0' && format[i] <= u'9') {
                precision = static_cast<int>(std::min<long long>(precision * 10LL + (format[i] - u'0'), kMaxWidth));
                spec += static_cast<char>(format[i++]);
            }
        }
        while (i < format.size() && inSet(format[i], u"hlLqjzt"))
            ++i;  // lengths are implied by the captured argument type
        if (i >= format.size())
            break;
        const char16_t conversion = format[i++];
        const CFormatArg* arg = takeArg();

        switch (conversion) {
        case u's':
        case u'S': {
            std::u16string_view text = arg ? arg->asText() : std::u16string_view();
            // Precision limits text in UTF-16 units and is applied before padding: "%5.3s" with
            // "abcdef" gives two blanks and then "abc".
            if (precision >= 0 && static_cast<std::size_t>(precision) < text.size())
                text = text.substr(0, static_cast<std::size_t>(precision));
            appendPadded(out, text, width, leftAlign);
            break;
        }
        case u'c':
        case u'C': {
            const char16_t c = arg ? static_cast<char16_t>(arg->asUnsigned()) : u'\0';
            appendPadded(out, std::u16string_view(&c, 1), width, leftAlign);
            break;
        }
        default: {
            // Numbers go through the C library with the collected conversion, sized exactly,
            // so that no width or precision cuts the result short.
            auto print = [&](auto value) {
                // The first call only measures: "%05d" with 42 reports 5. The second may write
                // size() + 1 bytes, since a std::string keeps room for the terminating zero behind
                // its text.
                const int n = std::snprintf(nullptr, 0, spec.c_str(), value);
                if (n <= 0)
                    return;
                std::string text(static_cast<std::size_t>(n), '\0');
                std::snprintf(text.data(), text.size() + 1, spec.c_str(), value);
                for (const char c : text)
                    out += static_cast<char16_t>(static_cast<unsigned char>(c));
            };
            // Integers arrive here as long long or unsigned long long whatever type was passed, so
            // the spec must carry ll in place of the length that was skipped.
            if (conversion == u'd' || conversion == u'i') {
                spec += "lld";
                print(arg ? arg->asSigned() : 0LL);
            } else if (inSet(conversion, u"uxXo")) {
                spec += "ll";
                spec += static_cast<char>(conversion);
                print(arg ? arg->asUnsigned() : 0ULL);
            } else if (inSet(conversion, u"feEgGaA")) {
                spec += static_cast<char>(conversion);
                print(arg ? arg->asReal() : 0.0);
            } else {
                out += u'%';
                out += conversion;
            }
            break;
        }
        }
    }
}

}  // namespace

namespace {

// Writes the UTF-8 form of one code point at to and returns its length.
std::size_t encodeUtf8(char32_t cp, char* to)
{
    // The first byte shows the length in its top bits, and each later byte carries six bits of the
    // value: U+20AC becomes E2 82 AC. The target needs room for four bytes.
    if (cp < 0x80) {
        to[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        to[0] = static_cast<char>(0xC0 | (cp >> 6));
        to[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        to[0] = static_cast<char>(0xE0 | (cp >> 12));
        to[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        to[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    to[0] = static_cast<char>(0xF0 | (cp >> 18));
    to[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    to[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    to[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t cp)
{
    char bytes[4];
    out.append(bytes, encodeUtf8(cp, bytes));
}

void AppendUtf8(std::string& out, std::u16string_view text)
{
    // Converted through a small buffer; page text is mostly ASCII, taken eight units at a time.
    char buffer[4096];
    std::size_t used = 0;
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;) {
        // One pass adds at most 8 bytes, so 16 free bytes are enough for either path below.
        if (used + 16 > sizeof buffer) {
            out.append(buffer, used);
            used = 0;
        }
#if defined(__SSE2__)
        if (i + 8 <= size) {
            const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
            // The mask clears the low seven bits of each unit, so a unit that becomes zero is
            // ASCII. Only when all eight are zero does the byte mask read 0xFFFF, and the units
            // are then narrowed together; otherwise one code point is converted singly and the
            // test is made again.
            const __m128i high = _mm_and_si128(chunk, _mm_set1_epi16(static_cast<short>(0xFF80)));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) == 0xFFFF) {
                _mm_storel_epi64(reinterpret_cast<__m128i*>(buffer + used), _mm_packus_epi16(chunk, chunk));
                used += 8;
                i += 8;
                continue;
            }
        }
#endif
        char32_t cp = text[i++];
        // A pair is joined only when its low half is really there: D83D DE00 gives 0x10000 +
        // 0xF400 + 0x200 = 0x1F600. The bound is tested before the next unit is read, as a high
        // half may be the last one.
        if (cp >= 0xD800 && cp < 0xDC00 && i < size && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i] - 0xDC00);
            ++i;
        } else if (isSurrogate(static_cast<char16_t>(cp))) {
            cp = 0xFFFD;  // a lone surrogate has no UTF-8 form
        }
        used += encodeUtf8(cp, buffer + used);
    }
    out.append(buffer, used);
}

void AppendUtf16(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
        return;
    }
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
}

CFormatArg::CFormatArg(const CString& v) : m_kind(Kind::Text), m_text(v.view()) {}

long long CFormatArg::asSigned() const
{
    switch (m_kind) {
    case Kind::Signed: return m_signed;
    case Kind::Unsigned: return static_cast<long long>(m_unsigned);
    case Kind::Real: return static_cast<long long>(m_real);
    case Kind::Text: return 0;
    }
    return 0;
}

unsigned long long CFormatArg::asUnsigned() const
{
    switch (m_kind) {
    case Kind::Signed:
        // Through 32 bits an int of -1 becomes 4294967295; a long long of -1 is not narrow and
        // keeps all 64 bits set.
        return m_narrow ? static_cast<std::uint32_t>(m_signed) : static_cast<unsigned long long>(m_signed);
    case Kind::Unsigned: return m_unsigned;
    case Kind::Real: return static_cast<unsigned long long>(m_real);
    case Kind::Text: return 0;
    }
    return 0;
}

double CFormatArg::asReal() const
{
    switch (m_kind) {
    case Kind::Signed: return static_cast<double>(m_signed);
    case Kind::Unsigned: return static_cast<double>(m_unsigned);
    case Kind::Real: return m_real;
    case Kind::Text: return 0;
    }
    return 0;
}

char16_t ToLowerUnit(char16_t ch)
{
    if (ch < 0x80)
        return (ch >= u'A' && ch <= u'Z') ? static_cast<char16_t>(ch + 32) : ch;
    if (isSurrogate(ch))
        return ch;
    const wint_t lower = towlower_l(ch, caseLocale());
    // A result that does not fit one unit is dropped in favour of the original. The mapping thus
    // stays one unit to one unit, and MakeLower can work in place without changing the length.
    return lower <= 0xFFFF ? static_cast<char16_t>(lower) : ch;
}

char16_t ToUpperUnit(char16_t ch)
{
    if (ch < 0x80)
        return (ch >= u'a' && ch <= u'z') ? static_cast<char16_t>(ch - 32) : ch;
    if (isSurrogate(ch))
        return ch;
    const wint_t upper = towupper_l(ch, caseLocale());
    return upper <= 0xFFFF ? static_cast<char16_t>(upper) : ch;
}

CString::CString(const char16_t* text) : m_data(viewOf(text)) {}

CString::CString(const char16_t* text, int length)
{
    if (text && length > 0)
        m_data.assign(text, static_cast<std::size_t>(length));
}

CString::CString(char16_t ch, int repeat)
{
    if (repeat > 0)
        m_data.assign(static_cast<std::size_t>(repeat), ch);
}

CString CString::FromUtf8(std::string_view utf8)
{
    // Invalid sequences become U+FFFD, one per offending byte.
    std::u16string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        // Tests the bound before the byte, so a sequence cut off at the end fails here. bits may
        // be used only for positions this has accepted.
        auto cont = [&](std::size_t k) {
            return i + k < utf8.size() && (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
        };
        auto bits = [&](std::size_t k) { return static_cast<char32_t>(utf8[i + k] & 0x3F); };
        // The first-byte ranges leave out C0, C1 and everything from F5 up, which can start no
        // valid sequence. E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC.
        if (b0 < 0x80) {
            cp = b0;
        } else if (b0 >= 0xC2 && b0 < 0xE0 && cont(1)) {
            cp = ((b0 & 0x1Fu) << 6) | bits(1);
            len = 2;
        } else if (b0 >= 0xE0 && b0 < 0xF0 && cont(1) && cont(2)) {
            cp = ((b0 & 0x0Fu) << 12) | (bits(1) << 6) | bits(2);
            len = 3;
            // Rejects surrogates and values that fit in fewer bytes. With len back at 1 the next
            // bytes are judged on their own, so ED A0 80 gives three U+FFFD.
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) {
                cp = 0xFFFD;
                len = 1;
            }
        } else if (b0 >= 0xF0 && b0 < 0xF5 && cont(1) && cont(2) && cont(3)) {
            cp = ((b0 & 0x07u) << 18) | (bits(1) << 12) | (bits(2) << 6) | bits(3);
            len = 4;
            if (cp < 0x10000 || cp > 0x10FFFF) {
                cp = 0xFFFD;
                len = 1;
            }
        }
        AppendUtf16(out, cp);
        i += len;
    }
    return CString(std::move(out));
}

std::string CString::ToUtf8() const
{
    std::string out;
    out.reserve(m_data.size());
    AdviseLargeBuffer(out.data(), out.capacity());
    AppendUtf8(out, m_data);
    return out;
}

CString& CString::operator=(const char16_t* text)
{
    m_data.assign(viewOf(text));
    return *this;
}

CString& CString::operator+=(const char16_t* text)
{
    m_data += viewOf(text);
    return *this;
}

void CString::Preallocate(int length)
{
    // Advice is given only when the reservation changed the capacity, which is counted in units
    // and so is multiplied to bytes. The length of the text does not change.
    const std::size_t before = m_data.capacity();
    m_data.reserve(static_cast<std::size_t>(std::max(length, 0)));
    if (m_data.capacity() != before)
        AdviseLargeBuffer(m_data.data(), m_data.capacity() * sizeof(char16_t));
}

void CString::Append(const char16_t* text, int length)
{
    if (text && length > 0)
        m_data.append(text, static_cast<std::size_t>(length));
}

int CString::Compare(const char16_t* other) const
{
    const int c = std::u16string_view(m_data).compare(viewOf(other));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char16_t* other) const
{
    const std::u16string_view a = m_data;
    const std::u16string_view b = viewOf(other);
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t la = ToLowerUnit(a[i]);
        const char16_t lb = ToLowerUnit(b[i]);
        if (la != lb)
            return la < lb ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const
{
    // Arguments are clipped, not rejected: on "abcde", Mid(3, 10) gives "de", and Mid(-2, 2) gives
    // "ab" because a negative start moves to 0 without shortening the count. Limiting by
    // GetLength() - first avoids the overflow that first + count could cause.
    first = std::max(first, 0);
    count = std::max(count, 0);
    if (first >= GetLength())
        return {};
    count = std::min(count, GetLength() - first);
    return CString(m_data.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const
{
    count = std::clamp(count, 0, GetLength());
    return Mid(GetLength() - count, count);
}

CString CString::SpanIncluding(const char16_t* set) const
{
    // When every unit is in the set, n is npos and substr takes the whole string. An empty or null
    // set gives an empty result.
    const std::size_t n = m_data.find_first_not_of(viewOf(set));
    return CString(m_data.substr(0, n));
}

CString CString::SpanExcluding(const char16_t* set) const
{
    const std::size_t n = m_data.find_first_of(viewOf(set));
    return CString(m_data.substr(0, n));
}

CString CString::Tokenize(const char16_t* delimiters, int& start) const
{
    const std::u16string_view set = viewOf(delimiters);
    // Start at 0 and go on until start is -1. "a,,b" with "," gives "a" and start 2, then "b" and
    // start 4, and the third call sets -1. A run of delimiters gives no empty tokens.
    if (start < 0 || start >= GetLength()) {
        start = -1;
        return {};
    }
    const std::size_t from = m_data.find_first_not_of(set, static_cast<std::size_t>(start));
    if (from == std::u16string::npos) {
        start = -1;
        return {};
    }
    std::size_t to = m_data.find_first_of(set, from);
    if (to == std::u16string::npos)
        to = m_data.size();
    start = static_cast<int>(std::min(to + 1, m_data.size()));
    return CString(m_data.substr(from, to - from));
}

int CString::Find(char16_t ch, int start) const
{
    if (start < 0 || start >= GetLength())
        return -1;
    const std::size_t at = m_data.find(ch, static_cast<std::size_t>(start));
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(const char16_t* sub, int start) const
{
    // Unlike the search for a single unit, this one admits a start at the very end, where an empty
    // sub is still found: on "abc", Find(u"", 3) gives 3.
    if (start < 0 || start > GetLength())
        return -1;
    const std::size_t at = m_data.find(viewOf(sub), static_cast<std::size_t>(start));
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char16_t ch) const
{
    const std::size_t at = m_data.rfind(ch);
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::FindOneOf(const char16_t* set) const
{
    const std::size_t at = m_data.find_first_of(viewOf(set));
    return at == std::u16string::npos ? -1 : static_cast<int>(at);
}

int CString::Replace(char16_t from, char16_t to)
{
    int count = 0;
    for (char16_t& ch : m_data) {
        if (ch == from) {
            ch = to;
            ++count;
        }
    }
    return count;
}

int CString::Replace(const char16_t* from, const char16_t* to)
{
    const std::u16string_view f = viewOf(from);
    const std::u16string_view t = viewOf(to);
    // An empty search text would match at every position without moving on, so it counts as
    // nothing to replace.
    if (f.empty())
        return 0;
    int count = 0;
    std::u16string out;
    std::size_t pos = 0;
    // The search runs on the untouched original and resumes behind each match, so text just put in
    // is not searched again: in "aaa", replacing "aa" by "b" gives "ba" and a count of 1. Both
    // views may therefore point into this string.
    for (std::size_t at = m_data.find(f); at != std::u16string::npos; at = m_data.find(f, pos)) {
        out.append(m_data, pos, at - pos);
        out += t;
        pos = at + f.size();
        ++count;
    }
    if (count == 0)
        return 0;
    out.append(m_data, pos, std::u16string::npos);
    m_data = std::move(out);
    return count;
}

int CString::Remove(char16_t ch)
{
    const auto removed = std::erase(m_data, ch);
    return static_cast<int>(removed);
}

int CString::Insert(int index, char16_t ch)
{
    // An index outside the string goes to the nearer end, so 99 on "ab" appends.
    index = std::clamp(index, 0, GetLength());
    m_data.insert(m_data.begin() + index, ch);
    return GetLength();
}

int CString::Insert(int index, const char16_t* text)
{
    index = std::clamp(index, 0, GetLength());
    m_data.insert(static_cast<std::size_t>(index), viewOf(text));
    return GetLength();
}

int CString::Delete(int index, int count)
{
    index = std::max(index, 0);
    if (count > 0 && index < GetLength())
        m_data.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
    return GetLength();
}

CString& CString::MakeLower()
{
    for (char16_t& ch : m_data)
        ch = ToLowerUnit(ch);
    return *this;
}

CString& CString::MakeUpper()
{
    for (char16_t& ch : m_data)
        ch = ToUpperUnit(ch);
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_data.begin(), m_data.end());
    return *this;
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char16_t ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(const char16_t* set) { return TrimRight(set).TrimLeft(set); }

CString& CString::TrimLeft()
{
    std::size_t n = 0;
    while (n < m_data.size() && isWhite(m_data[n]))
        ++n;
    m_data.erase(0, n);
    return *this;
}

CString& CString::TrimLeft(char16_t ch)
{
    std::size_t n = 0;
    while (n < m_data.size() && m_data[n] == ch)
        ++n;
    m_data.erase(0, n);
    return *this;
}

CString& CString::TrimLeft(const char16_t* set)
{
    const std::size_t n = m_data.find_first_not_of(viewOf(set));
    m_data.erase(0, n == std::u16string::npos ? m_data.size() : n);
    return *this;
}

CString& CString::TrimRight()
{
    while (!m_data.empty() && isWhite(m_data.back()))
        m_data.pop_back();
    return *this;
}

CString& CString::TrimRight(char16_t ch)
{
    while (!m_data.empty() && m_data.back() == ch)
        m_data.pop_back();
    return *this;
}

CString& CString::TrimRight(const char16_t* set)
{
    const std::u16string_view s = viewOf(set);
    while (!m_data.empty() && inSet(m_data.back(), s))
        m_data.pop_back();
    return *this;
}

void CString::FormatList(const char16_t* format, std::initializer_list<CFormatArg> args)
{
    // Built apart because an argument may be a view of this very string, as in s.Format(u"%s!",
    // s). m_data is replaced only after all arguments have been read.
    std::u16string out;
    formatInto(out, viewOf(format), args);
    m_data = std::move(out);
}

void CString::AppendFormatList(const char16_t* format, std::initializer_list<CFormatArg> args)
{
    formatInto(m_data, viewOf(format), args);
}

char16_t* CString::GetBuffer(int minLength)
{
    // The string is lengthened with zero units, not just given room, so the caller may write all
    // minLength units. A longer string is not cut. ReleaseBuffer must follow to set the real
    // length.
    if (minLength > GetLength())
        m_data.resize(static_cast<std::size_t>(minLength));
    return m_data.data();
}

char16_t* CString::GetBufferSetLength(int length)
{
    m_data.resize(static_cast<std::size_t>(std::max(length, 0)));
    return m_data.data();
}

void CString::ReleaseBuffer(int newLength)
{
    // Without a length the text ends at the first zero unit; if there is none, the length stays as
    // it is. A given length can only shorten: 10 on a string of 4 leaves 4.
    if (newLength < 0) {
        const std::size_t zero = m_data.find(u'\0');
        if (zero != std::u16string::npos)
            m_data.resize(zero);
        return;
    }
    m_data.resize(std::min(static_cast<std::size_t>(newLength), m_data.size()));
}

CString operator+(const CString& a, const CString& b) { return CString(a.m_data + b.m_data); }
CString operator+(const CString& a, const char16_t* b)
{
    CString r(a);
    r += b;
    return r;
}
CString operator+(const char16_t* a, const CString& b)
{
    CString r(a);
    r += b;
    return r;
}
CString operator+(const CString& a, char16_t b)
{
    CString r(a);
    r += b;
    return r;
}
CString operator+(char16_t a, const CString& b)
{
    // The unit becomes a string of one, through the constructor whose repeat defaults to 1.
    CString r(a);
    r += b;
    return r;
}
