#pragma once
// Turns a fuzzer's bytes into the module's inputs.

#include "platform/base/CString.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

// The bytes as UTF-16 LE code units (an odd last byte is dropped), up to the first zero unit, as
// the module's zero-terminated texts end there.
inline CString Utf16Text(const std::uint8_t* data, std::size_t size)
{
    std::u16string units;
    units.reserve(size / 2);
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const auto unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (unit == u'\0')
            break;
        units.push_back(unit);
    }
    return CString(std::move(units));
}

// Fails the run loudly: libFuzzer records the input that led here.
[[noreturn]] inline void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

}  // namespace fuzz
