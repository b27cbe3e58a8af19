#pragma once
// The time zones an export names: IANA names ("Europe/Berlin") that libical describes from the
// system's zone data, and the zone the computer's local time is in.

#include <optional>
#include <string>

// UTC under one of its names ("UTC", "Etc/UTC", "GMT", ...): times are written with 'Z' and need
// no VTIMEZONE.
bool IsUtcZoneName(const std::string& name);

// A zone that can be written as TZID with its VTIMEZONE, or UTC.
bool IsKnownTimeZone(const std::string& name);

// The name of the local zone: TZ, else /etc/timezone, else the zone /etc/localtime links to.
// Without any of them the C library's local time is UTC, and so is the answer; nullopt when they
// name no zone that is known (a POSIX rule in TZ, a copied /etc/localtime).
std::optional<std::string> LocalTimeZoneName();
