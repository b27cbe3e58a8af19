#pragma once
// CString: the framework's text type, a value string of UTF-16 code units.
// Conversions to UTF-8 exist only for the edges (file names, Qt, the command line).

#include "platform/base/Types.h"

#include <compare>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

class CString;

// One argument of CString::Format, captured with its type so that a wrong conversion cannot read
// past the argument list.
class CFormatArg {
public:
    enum class Kind { Signed, Unsigned, Real, Text };

    CFormatArg(int v) : m_kind(Kind::Signed), m_signed(v), m_narrow(true) {}
    CFormatArg(long v) : m_kind(Kind::Signed), m_signed(v) {}
    CFormatArg(long long v) : m_kind(Kind::Signed), m_signed(v) {}
    CFormatArg(unsigned v) : m_kind(Kind::Unsigned), m_unsigned(v) {}
    CFormatArg(unsigned long v) : m_kind(Kind::Unsigned), m_unsigned(v) {}
    CFormatArg(unsigned long long v) : m_kind(Kind::Unsigned), m_unsigned(v) {}
    CFormatArg(char16_t v) : m_kind(Kind::Unsigned), m_unsigned(v) {}
    CFormatArg(double v) : m_kind(Kind::Real), m_real(v) {}
    CFormatArg(const char16_t* v) : m_kind(Kind::Text), m_text(v ? v : u"") {}
    CFormatArg(const CString& v);

    Kind kind() const { return m_kind; }
    long long asSigned() const;
    unsigned long long asUnsigned() const;
    double asReal() const;
    std::u16string_view asText() const { return m_text; }

private:
    Kind m_kind;
    long long m_signed = 0;
    unsigned long long m_unsigned = 0;
    double m_real = 0;
    std::u16string_view m_text;
    // A 32-bit int keeps its width in %u, %x and %X: -1 is FFFFFFFF, not 16 digits.
    bool m_narrow = false;
};

class CString {
public:
    CString() = default;
    CString(const char16_t* text);  // null gives an empty string
    CString(const char16_t* text, int length);
    CString(char16_t ch, int repeat = 1);
    CString(std::u16string_view text) : m_data(text) {}
    CString(std::u16string text) : m_data(std::move(text)) {}

    static CString FromUtf8(std::string_view utf8);
    std::string ToUtf8() const;

    int GetLength() const { return static_cast<int>(m_data.size()); }
    bool IsEmpty() const { return m_data.empty(); }
    void Empty() { m_data.clear(); }

    char16_t GetAt(int index) const { return m_data.at(static_cast<std::size_t>(index)); }
    void SetAt(int index, char16_t ch) { m_data.at(static_cast<std::size_t>(index)) = ch; }
    char16_t operator[](int index) const { return GetAt(index); }

    const char16_t* GetString() const { return m_data.c_str(); }
    operator const char16_t*() const { return m_data.c_str(); }
    const std::u16string& str() const { return m_data; }
    std::u16string_view view() const { return m_data; }

    CString& operator=(const char16_t* text);
    CString& operator+=(const CString& text) { m_data += text.m_data; return *this; }
    CString& operator+=(const char16_t* text);
    CString& operator+=(char16_t ch) { m_data += ch; return *this; }
    CString& operator+=(std::u16string_view text) { m_data += text; return *this; }
    void Append(const char16_t* text, int length);
    void AppendChar(char16_t ch) { m_data += ch; }
    // Makes room for length units at once; a very large room is advised to the kernel as one
    // that will be filled whole.
    void Preallocate(int length);

    // Ordinal comparison of code units; the NoCase form compares the lower-case forms.
    int Compare(const char16_t* other) const;
    int CompareNoCase(const char16_t* other) const;

    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    CString SpanIncluding(const char16_t* set) const;
    CString SpanExcluding(const char16_t* set) const;
    CString Tokenize(const char16_t* delimiters, int& start) const;

    // Index of the match or -1.
    int Find(char16_t ch, int start = 0) const;
    int Find(const char16_t* sub, int start = 0) const;
    int ReverseFind(char16_t ch) const;
    int FindOneOf(const char16_t* set) const;

    int Replace(char16_t from, char16_t to);
    int Replace(const char16_t* from, const char16_t* to);
    int Remove(char16_t ch);
    int Insert(int index, char16_t ch);
    int Insert(int index, const char16_t* text);
    int Delete(int index, int count = 1);

    CString& MakeLower();
    CString& MakeUpper();
    CString& MakeReverse();

    // Without arguments these remove white space (blank, tab, CR, LF, vertical tab, form feed).
    CString& Trim();
    CString& Trim(char16_t ch);
    CString& Trim(const char16_t* set);
    CString& TrimLeft();
    CString& TrimLeft(char16_t ch);
    CString& TrimLeft(const char16_t* set);
    CString& TrimRight();
    CString& TrimRight(char16_t ch);
    CString& TrimRight(const char16_t* set);

    // printf-style formatting: flags, width, precision and the conversions d i u x X o c s f e g %.
    // %s takes a text (a CString or a char16_t pointer); a mismatched conversion converts the value.
    template <typename... Args>
    void Format(const char16_t* format, const Args&... args)
    {
        FormatList(format, {CFormatArg(args)...});
    }
    template <typename... Args>
    void AppendFormat(const char16_t* format, const Args&... args)
    {
        AppendFormatList(format, {CFormatArg(args)...});
    }
    void FormatList(const char16_t* format, std::initializer_list<CFormatArg> args);
    void AppendFormatList(const char16_t* format, std::initializer_list<CFormatArg> args);

    // Direct access for APIs that fill a buffer; ReleaseBuffer(-1) stops at the first zero.
    char16_t* GetBuffer(int minLength);
    char16_t* GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, const char16_t* b);
    friend CString operator+(const char16_t* a, const CString& b);
    friend CString operator+(const CString& a, char16_t b);
    friend CString operator+(char16_t a, const CString& b);

    friend bool operator==(const CString& a, const CString& b) { return a.m_data == b.m_data; }
    friend bool operator==(const CString& a, const char16_t* b) { return a.Compare(b) == 0; }
    friend std::strong_ordering operator<=>(const CString& a, const CString& b)
    {
        return a.m_data <=> b.m_data;
    }

private:
    std::u16string m_data;
};

// Appends the UTF-8 form of one code point.
void AppendUtf8(std::string& out, char32_t codePoint);
// Appends the UTF-8 form of a UTF-16 text, as ToUtf8 gives it: a lone surrogate becomes U+FFFD.
void AppendUtf8(std::string& out, std::u16string_view text);
// Appends the UTF-16 form of one code point: a surrogate pair above U+FFFF.
void AppendUtf16(std::u16string& out, char32_t codePoint);

// Lower-cases one UTF-16 code unit with the full Unicode case tables (surrogates stay as they are).
char16_t ToLowerUnit(char16_t ch);
char16_t ToUpperUnit(char16_t ch);

template <>
struct std::hash<CString> {
    std::size_t operator()(const CString& s) const noexcept { return std::hash<std::u16string>{}(s.str()); }
};
