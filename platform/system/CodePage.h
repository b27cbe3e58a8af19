#pragma once
// Conversion between the ANSI code page and UTF-16. The ANSI code page is Windows-1252 unless the
// environment variable DOCKET_ANSI_CODEPAGE names another iconv character set.

#include "platform/base/CString.h"

#include <cstddef>
#include <string>

// The iconv name of the ANSI code page in force.
std::string AnsiCodePageName();

// Converts count bytes (the whole buffer, zero bytes included); bytes that the code page does not
// map become U+FFFD.
CString AnsiToString(const char* bytes, std::size_t count);

// Characters that the code page cannot represent become '?'.
std::string StringToAnsi(const CString& text);
