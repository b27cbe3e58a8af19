#pragma once
// A breakpoint as the command line gives it: a decimal int, the screen width the host edits for.

#include <string>

// Throws UsageError for a text that is no decimal integer or lies beyond an int.
int ParseBreakpoint(const std::string& text);
