#pragma once
// The parsed command line of one command: its positional arguments, the options given without a
// value and the values of the others.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct Command;

struct Arguments {
    std::vector<std::string> positional;
    std::set<std::string> flags;                // --force, --json, --replace
    std::map<std::string, std::string> values;  // -o, --size, --from, --port, ...
    bool help = false;

    bool Has(const std::string& flag) const { return flags.count(flag) > 0; }
    std::optional<std::string> Value(const std::string& option) const;

    // Throws UsageError unless there are exactly count positional arguments; what names the
    // first one missing.
    void RequireCount(std::size_t count, const char* what) const;
};

// Reads args from first on as command's options and arguments: "--opt value" and "--opt=value"
// alike, "--" ends the options, --help and -h ask for the help. Throws UsageError for an option
// the command does not take, a value missing or one given to an option that takes none.
Arguments ParseArguments(const Command& command, const std::vector<std::string>& args, std::size_t first);
