#pragma once
// The text of an RRULE value (RFC 5545 3.3.10) checked before libical reads it: libical drops a
// rule it cannot read and keeps the event as a single one, and reads some damaged rules as
// something their author did not mean.

#include <optional>
#include <string>
#include <string_view>

// What is wrong with the rule, or nothing when every part is one RFC 5545 gives, once, with a
// value in its range, FREQ is there, and COUNT and UNTIL are not both.
std::optional<std::string> RecurrenceRuleProblem(std::string_view rule);

// The rule as its author meant it where the reading is unambiguous: separators written escaped,
// as some programs write them ("FREQ=DAILY\;COUNT=10"). Nothing when no such reading helps.
std::optional<std::string> RepairedRecurrenceRule(std::string_view rule);

// The rule without its X- parts, which RFC 5545 lets programs add and libical refuses the whole
// rule for.
std::string WithoutExtensionParts(std::string_view rule);
