#pragma once
// Lets GoogleTest show a CString as its text in failure messages.

#include "platform/base/CString.h"

#include <ostream>

inline void PrintTo(const CString& s, std::ostream* os) { *os << '"' << s.ToUtf8() << '"'; }
inline std::ostream& operator<<(std::ostream& os, const CString& s) { return os << s.ToUtf8(); }
