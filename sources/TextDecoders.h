#pragma once
// The encodings a local CSV file can be read in, each decoded to UTF-16 piece by piece, so that a
// file is never held whole. A decoder may leave the last bytes of a piece unused when they begin
// a character that the next piece completes; the caller hands them in again in front of it.

#include <cstddef>
#include <memory>
#include <string>

class CTextDecoder {
public:
    virtual ~CTextDecoder() = default;

    // Appends the UTF-16 of bytes to out and returns how many bytes it used. With last set there
    // is no next piece and every byte is used.
    virtual std::size_t Decode(const char* bytes, std::size_t count, bool last, std::u16string& out) = 0;
};

// UTF-16 little-endian; an odd last byte is dropped.
std::unique_ptr<CTextDecoder> MakeUtf16LeDecoder();

// UTF-8; each broken sequence (the longest start of a valid one, or a single byte) becomes U+FFFD.
std::unique_ptr<CTextDecoder> MakeUtf8Decoder();

// The ANSI code page in force (CodePage.h), a byte it does not define becoming U+FFFD. A code page
// of one byte per character goes through a table of its 256 characters, made with iconv once per
// code page; any other goes through iconv itself. Null when iconv does not know the code page.
std::unique_ptr<CTextDecoder> MakeAnsiDecoder();

// Follows bytes piece by piece and tells whether they are UTF-8 with at least one character
// outside ASCII.
class CUtf8Validator {
public:
    // False once the bytes so far cannot be UTF-8.
    bool Take(const char* bytes, std::size_t count);
    // Whether all the bytes taken, ending here, are UTF-8 that holds something besides ASCII.
    bool IsNonAsciiUtf8() const { return m_valid && m_pending == 0 && m_nonAscii; }

private:
    bool m_valid = true;
    bool m_nonAscii = false;
    int m_pending = 0;  // continuation bytes still due
    unsigned char m_low = 0x80;
    unsigned char m_high = 0xBF;
};
