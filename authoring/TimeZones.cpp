/*
 * Decides which zone names can be used and finds the name of the local zone. LocalTimeZoneName
 * asks TZ, then /etc/timezone, then the link /etc/localtime, and passes each name it reads through
 * known and so through IsKnownTimeZone. A TZ that is set decides alone, even when it names no
 * known zone, while an unknown name in /etc/timezone lets the search go on.
 */
#include "authoring/TimeZones.h"

#include <libical/ical.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 16> kUtcNames = {
    "UTC",     "Etc/UTC",  "UCT",       "Etc/UCT",      "Universal", "Etc/Universal", "Zulu",      "Etc/Zulu",
    "GMT",     "Etc/GMT",  "GMT0",      "Etc/GMT0",     "Etc/GMT+0", "Etc/GMT-0",     "Greenwich", "Etc/Greenwich",
};

std::string trimmed(std::string text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// "Europe/Berlin" out of "/usr/share/zoneinfo/Europe/Berlin" (also "posix/" and "right/" trees).
std::optional<std::string> zoneOfPath(const std::string& path)
{
    const std::size_t at = path.rfind("zoneinfo/");
    if (at == std::string::npos)
        return std::nullopt;
    // 9 is the length of "zoneinfo/".
    std::string name = path.substr(at + 9);
    for (const std::string_view tree : {"posix/", "right/"}) {
        if (name.rfind(tree, 0) == 0)
            name.erase(0, tree.size());
    }
    return name;
}

std::optional<std::string> known(const std::optional<std::string>& name)
{
    if (name && IsKnownTimeZone(*name))
        return name;
    return std::nullopt;
}

}  // namespace

bool IsUtcZoneName(const std::string& name)
{
    return std::find(kUtcNames.begin(), kUtcNames.end(), name) != kUtcNames.end();
}

bool IsKnownTimeZone(const std::string& name)
{
    if (IsUtcZoneName(name))
        return true;
    // libical reads any path it is given below the zone folder: a name is a zone's name only.
    if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos)
        return false;
    icaltimezone* zone = icaltimezone_get_builtin_timezone(name.c_str());
    // A zone without a component has no VTIMEZONE to write, so its name does not count.
    return zone && icaltimezone_get_component(zone);
}

std::optional<std::string> LocalTimeZoneName()
{
    if (const char* tz = std::getenv("TZ")) {
        std::string name = tz;
        if (name.empty())
            return std::string("UTC");
        if (name.front() == ':')
            name.erase(0, 1);
        // A path such as :/usr/share/zoneinfo/Europe/Berlin has lost its colon by now and is cut
        // to the zone's name.
        if (!name.empty() && name.front() == '/')
            return known(zoneOfPath(name));
        return known(name);
    }
    std::ifstream file("/etc/timezone");
    if (std::string line; file && std::getline(file, line)) {
        if (auto name = known(trimmed(line)))
            return name;
    }
    std::error_code error;
    const fs::path link = fs::read_symlink("/etc/localtime", error);
    if (!error)
        return known(zoneOfPath(link.string()));
    // symlink_status does not follow the link: a missing /etc/localtime means UTC, while a regular
    // file there leaves the zone unnamed.
    if (!fs::exists(fs::symlink_status("/etc/localtime", error)))
        return std::string("UTC");
    return std::nullopt;
}
