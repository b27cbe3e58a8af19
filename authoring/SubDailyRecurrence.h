#pragma once
// The instances of a rule whose FREQ is SECONDLY, MINUTELY or HOURLY. libical walks such a rule
// one second, minute or hour at a time inside a single call, so a rule whose days never come
// (FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=30) keeps that call going for centuries. Here the days
// that the rule's day parts leave out are passed over whole, and the work done is counted.

#include <libical/ical.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct SubDailyExpansion {
    std::vector<icaltimetype> starts;        // in the zone of the first instance, in order
    std::optional<std::string> problem;      // why the rule is not expanded at all
    bool full = false;                       // stopped at the number of instances asked for
};

// Steps over candidate days and times one rule may take.
constexpr long kMaxSubDailyWork = 5'000'000;

bool IsSubDaily(icalrecurrencetype_frequency frequency);

// The instances of rule from start on whose clock day (counted from 1970-01-01) lies from
// firstDay to lastDay, at most most of them. COUNT and UNTIL count from start as RFC 5545 has it.
SubDailyExpansion ExpandSubDaily(const icalrecurrencetype& rule, const icaltimetype& start, long firstDay,
                                 long lastDay, std::size_t most);

// Days since 1970-01-01 of a day of the proleptic Gregorian calendar, and back.
long DaysFromCivil(int year, int month, int day);
void CivilFromDays(long days, int& year, int& month, int& day);
