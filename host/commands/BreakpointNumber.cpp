/*
 * Turns a breakpoint's text into an int, with separate errors for bad syntax and for overflow.
 */
#include "host/commands/BreakpointNumber.h"

#include "host/HostError.h"

#include <charconv>

int ParseBreakpoint(const std::string& text)
{
    int breakpoint = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), breakpoint);
    // On overflow from_chars still ends after the last digit, so 3000000000 passes here and fails
    // below as out of range.
    if (text.empty() || end != text.data() + text.size())
        throw UsageError("breakpoint '" + text + "' is not a decimal integer");
    if (error == std::errc::result_out_of_range)
        throw UsageError("breakpoint '" + text + "' is out of range (-2147483648 to 2147483647)");
    return breakpoint;
}
