/*
 * Checks the text of a recurrence rule and offers two rewritings of it. RecurrenceRuleProblem cuts
 * the rule at semicolons, hands each value to the check for its name, and then tests what only the
 * whole rule can show; the first problem found is returned as a phrase for a message.
 * RepairedRecurrenceRule passes its result through that same check, so it returns only rules the
 * check accepts. WithoutExtensionParts checks nothing and only filters parts.
 */
#include "authoring/RecurrenceRuleText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <vector>

namespace {

// Names, frequencies and weekdays are compared through this copy, so "freq=daily" is accepted
// while messages can still quote a value as written.
std::string upper(std::string_view text)
{
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return std::toupper(c); });
    return result;
}

// Keeps empty parts: "a;;b" gives three and an empty text gives one, so the callers see stray
// separators. The parts are views into text and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// A whole number of at most nine digits, with a sign when signed.
std::optional<long> number(std::string_view text, bool signedValue)
{
    bool negative = false;
    if (signedValue && !text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // Nine digits fit a 32-bit long, so std::stol cannot throw for being out of range, and the
    // digit test rules out its other failure.
    if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    const long value = std::stol(std::string(text));
    return negative ? -value : value;
}

bool isWeekday(std::string_view text)
{
    static constexpr std::array<std::string_view, 7> kDays = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
    return std::find(kDays.begin(), kDays.end(), text) != kDays.end();
}

// Accepts the forms 20240229, 20240229T120000 and 20240229T120000Z. The length is settled first,
// so the fixed positions read below exist.
bool validUntil(std::string_view text)
{
    const bool dateOnly = text.size() == 8;
    const bool dateTime = (text.size() == 15 || (text.size() == 16 && text[15] == 'Z')) && text[8] == 'T';
    if (!dateOnly && !dateTime)
        return false;
    // Signs are not allowed, so "+123" is no year even though it fills four places.
    const auto digits = [&](std::size_t at, std::size_t count) { return number(text.substr(at, count), false); };
    const auto year = digits(0, 4), month = digits(4, 2), day = digits(6, 2);
    if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1)
        return false;
    // February stands at its leap-year length and is cut to 28 below for other years: 20240229
    // passes, while 20230229 and 19000229 do not. The month has been checked by now, so the index
    // is in range.
    static constexpr std::array<int, 12> kDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (*year % 4 == 0 && *year % 100 != 0) || *year % 400 == 0;
    if (*day > (*month == 2 && !leap ? 28 : kDays[*month - 1]))
        return false;
    if (dateOnly)
        return true;
    const auto hour = digits(9, 2), minute = digits(11, 2), second = digits(13, 2);
    // Second 60 is let through, as a leap second is written that way.
    return hour && minute && second && *hour < 24 && *minute < 60 && *second <= 60;
}

// low and high bound the value without its sign. With signedValue, BYMONTHDAY therefore takes -31
// to -1 as well as 1 to 31, and a low of 1 keeps out 0.
struct ListRule {
    const char* name;
    long low;
    long high;
    bool signedValue;
    std::size_t most;  // libical's arrays hold no more
};

constexpr std::array<ListRule, 8> kLists = {{
    {"BYSECOND", 0, 60, false, 61},
    {"BYMINUTE", 0, 59, false, 60},
    {"BYHOUR", 0, 23, false, 24},
    {"BYMONTHDAY", 1, 31, true, 31},
    {"BYYEARDAY", 1, 366, true, 366},
    {"BYWEEKNO", 1, 53, true, 53},
    {"BYMONTH", 1, 12, false, 12},
    {"BYSETPOS", 1, 366, true, 366},
}};

// An empty value or a stray comma yields an empty item, which is no number and so is reported.
std::optional<std::string> listProblem(const ListRule& rule, std::string_view value)
{
    const std::vector<std::string_view> items = split(value, ',');
    if (items.size() > rule.most)
        return std::string(rule.name) + " lists more than " + std::to_string(rule.most) + " values";
    for (const std::string_view item : items) {
        const auto n = number(item, rule.signedValue);
        const long magnitude = n ? (*n < 0 ? -*n : *n) : -1;
        if (!n || magnitude < rule.low || magnitude > rule.high)
            return std::string(rule.name) + " holds '" + std::string(item) + "', not a number from " +
                   std::to_string(rule.low) + " to " + std::to_string(rule.high);
    }
    return std::nullopt;
}

// Splits each item into its last two letters, the day, and what comes before them, an optional
// signed number: "-1FR" gives FR and -1. Zero and numbers beyond 53 either way are refused.
std::optional<std::string> byDayProblem(std::string_view value)
{
    const std::vector<std::string_view> items = split(value, ',');
    if (items.size() > 364)
        return std::string("BYDAY lists more than 364 days");
    for (const std::string_view item : items) {
        const std::string day = upper(item);
        const bool named = day.size() >= 2 && isWeekday(std::string_view(day).substr(day.size() - 2));
        const std::string_view ordinal = std::string_view(day).substr(0, named ? day.size() - 2 : 0);
        // A plain day such as "MO" has no number; 1 stands in for it only so that the range test
        // passes.
        const auto n = ordinal.empty() ? std::optional<long>(1) : number(ordinal, true);
        if (!named || !n || *n == 0 || *n > 53 || *n < -53)
            return "BYDAY holds '" + std::string(item) + "', not a day such as MO, 2TU or -1FR";
    }
    return std::nullopt;
}

}  // namespace

// Parts may come in any order, so the rules about presence and combination wait until the loop has
// seen them all.
std::optional<std::string> RecurrenceRuleProblem(std::string_view rule)
{
    // Only one trailing separator is forgiven: "FREQ=DAILY;;" keeps an empty part and is refused.
    // An empty rule keeps its single empty part too and is reported as no NAME=VALUE.
    std::vector<std::string_view> parts = split(rule, ';');
    // Some programs end the rule with a separator; nothing follows it.
    if (parts.size() > 1 && parts.back().empty())
        parts.pop_back();
    // Holds the names in upper case, so "count=2;COUNT=3" counts as a repetition. X- names are
    // entered as well and may not repeat either.
    std::set<std::string> seen;
    for (const std::string_view part : parts) {
        const std::size_t equals = part.find('=');
        if (equals == std::string_view::npos)
            return "'" + std::string(part) + "' is no NAME=VALUE part";
        const std::string name = upper(part.substr(0, equals));
        const std::string_view value = part.substr(equals + 1);
        if (!seen.insert(name).second)
            return name + " is given twice";
        if (name == "FREQ") {
            static constexpr std::array<std::string_view, 7> kFrequencies = {
                "SECONDLY", "MINUTELY", "HOURLY", "DAILY", "WEEKLY", "MONTHLY", "YEARLY"};
            if (std::find(kFrequencies.begin(), kFrequencies.end(), upper(value)) == kFrequencies.end())
                return "FREQ=" + std::string(value) + " is no frequency";
        } else if (name == "COUNT" || name == "INTERVAL") {
            const auto n = number(value, false);
            if (!n || *n < 1)
                return name + "=" + std::string(value) + " is no positive whole number";
        } else if (name == "UNTIL") {
            if (!validUntil(value))
                return "UNTIL=" + std::string(value) + " is no date or date-time";
        } else if (name == "BYDAY") {
            if (auto problem = byDayProblem(value))
                return problem;
        } else if (name == "WKST") {
            if (!isWeekday(upper(value)))
                return "WKST=" + std::string(value) + " is no day of the week";
        } else if (name.rfind("X-", 0) == 0) {
            // The value of an X- part is not looked at, so it may hold anything, a backslash
            // included.
            continue;
        } else {
            const auto list = std::find_if(kLists.begin(), kLists.end(), [&](const ListRule& r) { return name == r.name; });
            if (list == kLists.end())
                return name + " is no part of a rule";
            if (auto problem = listProblem(*list, value))
                return problem;
        }
    }
    if (!seen.count("FREQ"))
        return std::string("it has no FREQ");
    if (seen.count("COUNT") && seen.count("UNTIL"))
        return std::string("it has both COUNT and UNTIL, which exclude each other");
    return std::nullopt;
}

// Gives nothing for a rule without a backslash, even a faulty one, since unescaping is the only
// repair tried.
std::optional<std::string> RepairedRecurrenceRule(std::string_view rule)
{
    if (rule.find('\\') == std::string_view::npos)
        return std::nullopt;
    std::string repaired;
    for (std::size_t i = 0; i < rule.size(); ++i) {
        // Skips the backslash alone; the separator after it is copied on the next turn. Other
        // backslashes are kept, so that the test below sees them.
        if (rule[i] == '\\' && i + 1 < rule.size() && (rule[i + 1] == ';' || rule[i + 1] == ','))
            continue;
        repaired += rule[i];
    }
    // The search for a backslash is needed besides the check, which would let one pass inside an
    // X- value.
    if (repaired.find('\\') != std::string::npos || RecurrenceRuleProblem(repaired))
        return std::nullopt;
    return repaired;
}

// The other parts keep their order and spelling: "FREQ=DAILY;X-A=1;COUNT=3" becomes
// "FREQ=DAILY;COUNT=3". Empty parts go too, and a rule made only of X- parts comes back empty.
std::string WithoutExtensionParts(std::string_view rule)
{
    std::string kept;
    for (const std::string_view part : split(rule, ';')) {
        if (part.empty() || upper(part.substr(0, 2)) == "X-")
            continue;
        // The separator is written before each part but the first one kept, so dropping a part at
        // either end leaves no stray semicolon.
        if (!kept.empty())
            kept += ';';
        kept += part;
    }
    return kept;
}
