/*
 * Expands secondly, minutely and hourly recurrence rules into their start times, one clock day at
 * a time. The constructor turns the rule's parts into lists and lookup tables; Problem refuses
 * parts these do not carry; Run walks the days, drops whole days through dayMatches and tests the
 * times from timesOf against the start, UNTIL and COUNT. Times are seconds of the start's own
 * clock since 1970-01-01, with no zone offset, so every day has 86400 of them. One work counter,
 * shared by Run and timesOf, ends a rule that costs too much.
 */
#include "authoring/SubDailyRecurrence.h"

#include <array>
#include <limits>

namespace {

constexpr long kDay = 86400;

// Rounds down where C++ division rounds toward zero, so that clock times before 1970 fall on the
// right day: second -1 gives day -1, not day 0.
long floorDiv(long a, long b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

int daysInMonth(int year, int month)
{
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// libical ends a rule's list with ICAL_RECURRENCE_ARRAY_MAX; a full array has no such mark, so the
// size bounds the loop too.
std::vector<int> valuesOf(const short* values, std::size_t size)
{
    std::vector<int> result;
    for (std::size_t i = 0; i < size && values[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
        result.push_back(values[i]);
    return result;
}

template <std::size_t N>
std::vector<int> listOf(const short (&values)[N])
{
    return valuesOf(values, N);
}

bool contains(const std::vector<int>& list, int value)
{
    for (const int item : list) {
        if (item == value)
            return true;
    }
    return false;
}

class Expander {
public:
    Expander(const icalrecurrencetype& rule, const icaltimetype& start) : m_rule(rule), m_start(start)
    {
        m_months = listOf(rule.by_month);
        m_monthDays = listOf(rule.by_month_day);
        m_yearDays = listOf(rule.by_year_day);
        // Only the weekday of each BYDAY is kept, moved from libical's 1 to 7 to 0 to 6; Problem
        // refuses a numbered one such as 2MO, which would otherwise match every Monday.
        for (const int day : listOf(rule.by_day))
            m_weekdays.push_back(static_cast<int>(icalrecurrencetype_day_day_of_week(static_cast<short>(day))) - 1);
        m_unit = rule.freq == ICAL_SECONDLY_RECURRENCE ? 1 : rule.freq == ICAL_MINUTELY_RECURRENCE ? 60 : 3600;
        // An interval of zero would divide by zero in timesOf.
        m_interval = rule.interval > 0 ? rule.interval : 1;
        m_first = secondsOf(start);
        m_firstBase = floorDiv(m_first, m_unit);

        const std::vector<int> hours = listOf(rule.by_hour);
        const std::vector<int> minutes = listOf(rule.by_minute);
        const std::vector<int> seconds = listOf(rule.by_second);
        for (int h = 0; h < 24; ++h)
            m_hours[h] = hours.empty() || contains(hours, h);
        // A missing part smaller than the frequency is taken from the start: an hourly rule from
        // 9:30:00 allows minute 30 and second 0 only, while a minutely rule allows every minute.
        for (int m = 0; m < 60; ++m)
            m_minutes[m] = minutes.empty() ? (m_unit <= 60 || m == start.minute) : contains(minutes, m);
        for (int s = 0; s < 60; ++s)
            m_seconds[s] = seconds.empty() ? (m_unit == 1 || s == start.second) : contains(seconds, s);
        long perMinute = 0;
        for (int s = 0; s < 60; ++s)
            perMinute += m_seconds[s] ? 1 : 0;
        for (int h = 0; h < 24; ++h) {
            for (int m = 0; m < 60; ++m)
                m_allowedPerDay += m_hours[h] && m_minutes[m] ? perMinute : 0;
        }
    }

    std::optional<std::string> Problem() const
    {
        if (listOf(m_rule.by_set_pos).size() || listOf(m_rule.by_week_no).size())
            return std::string("BYSETPOS and BYWEEKNO are not read in a rule of every second, minute or hour");
        for (const int day : listOf(m_rule.by_day)) {
            if (icalrecurrencetype_day_position(static_cast<short>(day)) != 0)
                return std::string("a BYDAY with a number belongs to monthly and yearly rules only");
        }
        return std::nullopt;
    }

    // Depends on timesOf giving the earliest first, since the first time past UNTIL or COUNT ends
    // the whole walk.
    SubDailyExpansion Run(long firstDay, long lastDay, std::size_t most)
    {
        SubDailyExpansion result;
        long until = std::numeric_limits<long>::max();
        if (!icaltime_is_null_time(m_rule.until)) {
            icaltimetype limit = m_rule.until;
            // An UNTIL in UTC is moved to the start's zone, because it is compared with times of
            // that clock.
            if (icaltime_is_utc(limit) && m_start.zone && !icaltime_is_utc(m_start))
                limit = icaltime_convert_to_zone(limit, const_cast<icaltimezone*>(m_start.zone));
            // A date-only UNTIL takes in its whole day, up to 23:59:59.
            until = limit.is_date ? DaysFromCivil(limit.year, limit.month, limit.day) * kDay + kDay - 1 : secondsOf(limit);
        }
        long day = floorDiv(m_first, kDay);
        // Without COUNT, the days before the window need not be counted.
        if (m_rule.count <= 0 && day < firstDay)
            day = firstDay;
        long counted = 0;
        long work = 0;
        for (; day <= lastDay && day * kDay <= until; ++day) {
            if (++work > kMaxSubDailyWork || !dayMatches(day))
                continue;
            for (const long t : timesOf(day, work)) {
                if (t < m_first)
                    continue;
                if (t > until || (m_rule.count > 0 && ++counted > m_rule.count))
                    return result;
                // Days before the window are walked only for their share of COUNT: hourly from
                // midnight with COUNT=30 spends 24 on the first day, so a window on the next day
                // gets 6.
                if (day < firstDay)
                    continue;
                result.starts.push_back(instanceAt(t));
                if (result.starts.size() >= most) {
                    result.full = true;
                    return result;
                }
            }
            if (work > kMaxSubDailyWork)
                break;
        }
        if (work > kMaxSubDailyWork) {
            // An allowance that runs out gives a problem and no instances, so a partial list
            // cannot pass for the whole.
            result.starts.clear();
            result.problem = "it takes more than " + std::to_string(kMaxSubDailyWork) + " steps to expand";
        }
        return result;
    }

private:
    static long secondsOf(const icaltimetype& time)
    {
        return DaysFromCivil(time.year, time.month, time.day) * kDay + time.hour * 3600L + time.minute * 60L +
               time.second;
    }

    bool dayMatches(long days) const
    {
        int year = 0, month = 0, dayOfMonth = 0;
        CivilFromDays(days, year, month, dayOfMonth);
        if (!m_months.empty() && !contains(m_months, month))
            return false;
        // Negative days count from the end: 31 January gives 31 - 31 - 1 = -1, the last day.
        if (!m_monthDays.empty() && !contains(m_monthDays, dayOfMonth) &&
            !contains(m_monthDays, dayOfMonth - daysInMonth(year, month) - 1))
            return false;
        if (!m_yearDays.empty()) {
            const int dayOfYear = static_cast<int>(days - DaysFromCivil(year, 1, 1)) + 1;
            const int daysInYear = static_cast<int>(DaysFromCivil(year + 1, 1, 1) - DaysFromCivil(year, 1, 1));
            if (!contains(m_yearDays, dayOfYear) && !contains(m_yearDays, dayOfYear - daysInYear - 1))
                return false;
        }
        // 1970-01-01 was a Thursday; weekdays count from Sunday.
        const int weekday = static_cast<int>(((days % 7) + 7 + 4) % 7);
        return m_weekdays.empty() || contains(m_weekdays, weekday);
    }

    // The seconds of the day's instances, earliest first: either each time the parts allow is
    // tried against the interval, or each step of the interval against the parts, whichever is less.
    std::vector<long> timesOf(long day, long& work) const
    {
        std::vector<long> times;
        const long dayStart = day * kDay;
        // A secondly rule with an interval of 7200 and no other parts allows 86400 times but takes
        // 12 steps a day; 86400 is more than 12 + 1, so the steps are walked.
        if (m_allowedPerDay <= kDay / (m_unit * m_interval) + 1) {
            for (int h = 0; h < 24; ++h) {
                for (int m = 0; m < 60 && m_hours[h]; ++m) {
                    for (int s = 0; s < 60 && m_minutes[m]; ++s) {
                        if (!m_seconds[s])
                            continue;
                        ++work;
                        const long t = dayStart + h * 3600L + m * 60L + s;
                        if ((floorDiv(t, m_unit) - m_firstBase) % m_interval == 0)
                            times.push_back(t);
                    }
                }
            }
            return times;
        }
        const long dayBase = floorDiv(dayStart, m_unit);
        // Rounds up to the first step in phase with the start on or after the day's beginning:
        // from hour 9 of day 0 with an interval of 5, day 2 begins at hour 48 and its first step
        // is 9 + 8 * 5 = 49.
        for (long base = m_firstBase + floorDiv(dayBase - m_firstBase + m_interval - 1, m_interval) * m_interval;
             base * m_unit < dayStart + kDay; base += m_interval) {
            ++work;
            const long t0 = base * m_unit;
            const long inDay = t0 - dayStart;
            const int h = static_cast<int>(inDay / 3600);
            if (!m_hours[h])
                continue;
            if (m_unit == 1) {
                if (m_minutes[inDay / 60 % 60] && m_seconds[inDay % 60])
                    times.push_back(t0);
                continue;
            }
            const int firstMinute = m_unit == 60 ? static_cast<int>(inDay / 60 % 60) : 0;
            const int lastMinute = m_unit == 60 ? firstMinute : 59;
            for (int m = firstMinute; m <= lastMinute; ++m) {
                for (int s = 0; s < 60 && m_minutes[m]; ++s) {
                    if (m_seconds[s])
                        times.push_back(dayStart + h * 3600L + m * 60L + s);
                }
            }
        }
        return times;
    }

    icaltimetype instanceAt(long seconds) const
    {
        // Copying the start keeps its zone; is_date is cleared because a start that is a date
        // still gives instances with a time.
        icaltimetype time = m_start;
        time.is_date = 0;
        long days = floorDiv(seconds, kDay);
        const long inDay = seconds - days * kDay;
        CivilFromDays(days, time.year, time.month, time.day);
        time.hour = static_cast<int>(inDay / 3600);
        time.minute = static_cast<int>(inDay / 60 % 60);
        time.second = static_cast<int>(inDay % 60);
        return time;
    }

    const icalrecurrencetype& m_rule;
    const icaltimetype m_start;
    std::vector<int> m_months;
    std::vector<int> m_monthDays;
    std::vector<int> m_yearDays;
    std::vector<int> m_weekdays;  // 0 Sunday to 6 Saturday
    std::array<bool, 24> m_hours{};
    std::array<bool, 60> m_minutes{};
    std::array<bool, 60> m_seconds{};
    long m_unit = 1;
    long m_interval = 1;
    long m_first = 0;      // the start in seconds of its clock
    long m_firstBase = 0;  // the start in units of the frequency
    long m_allowedPerDay = 0;  // times of a day that the hour, minute and second parts allow
};

}  // namespace

// ExpandSubDaily expects a rule that passes this test: its Expander takes any frequency that is
// neither SECONDLY nor MINUTELY as hourly.
bool IsSubDaily(icalrecurrencetype_frequency frequency)
{
    return frequency == ICAL_SECONDLY_RECURRENCE || frequency == ICAL_MINUTELY_RECURRENCE ||
           frequency == ICAL_HOURLY_RECURRENCE;
}

SubDailyExpansion ExpandSubDaily(const icalrecurrencetype& rule, const icaltimetype& start, long firstDay,
                                 long lastDay, std::size_t most)
{
    Expander expander(rule, start);
    if (auto problem = expander.Problem()) {
        SubDailyExpansion result;
        result.problem = problem;
        return result;
    }
    return expander.Run(firstDay, lastDay, most);
}

long DaysFromCivil(int year, int month, int day)
{
    // Years are counted from March, so the leap day comes last and January and February belong to
    // the year before.
    const long y = year - (month <= 2 ? 1 : 0);
    const long era = floorDiv(y, 400);
    const long yearOfEra = y - era * 400;
    // Five months from March have 153 days (31, 30, 31, 30, 31), which the division spreads: 1
    // January is day (153 * 10 + 2) / 5 = 306.
    const long dayOfYear = (153L * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(long days, int& year, int& month, int& day)
{
    days += 719468;
    const long era = floorDiv(days, 146097);
    const long dayOfEra = days - era * 146097;
    // Takes out the leap days before dividing by 365; the last term keeps the final day of the 400
    // years in year 399: 146096 - 100 + 4 - 1 = 145999, and 145999 / 365 = 399.
    const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long mp = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}
