/*
 * Sorts a command's arguments into positional ones, flags and values, guided by the command's own
 * option table. ParseArguments looks up each option through FindOption and throws UsageError for
 * one that does not fit the table. It does not judge the number of positional arguments;
 * RequireCount does that afterwards.
 */
#include "host/commands/Arguments.h"

#include "host/HostError.h"
#include "host/commands/Command.h"

#include <cstring>

// The key is the option as typed, dashes included. An option given with an empty value yields an
// empty string, not nullopt.
std::optional<std::string> Arguments::Value(const std::string& option) const
{
    const auto found = values.find(option);
    return found == values.end() ? std::nullopt : std::optional(found->second);
}

// The count must match exactly. With a count of 1 and the arguments a b c, the message names b,
// the first one too many.
void Arguments::RequireCount(std::size_t count, const char* what) const
{
    if (positional.size() < count)
        throw UsageError(std::string("missing ") + what);
    if (positional.size() > count)
        throw UsageError("unexpected argument '" + positional[count] + "'");
}

// The pointer leads into this command's options, so it must not outlive them.
const CommandOption* Command::FindOption(const std::string& option) const
{
    for (const CommandOption& candidate : options) {
        if (option == candidate.name)
            return &candidate;
    }
    return nullptr;
}

Arguments ParseArguments(const Command& command, const std::vector<std::string>& args, std::size_t first)
{
    Arguments parsed;
    bool optionsEnded = false;
    for (std::size_t i = first; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An empty argument and a lone "-" are positional, whereas "-5" is looked up as an option.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            parsed.positional.push_back(arg);
            continue;
        }
        // Only the first "--" is dropped; a second one is positional, as the test above then
        // catches it.
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // Help is only noted and parsing goes on, so a later mistake still throws.
        if (arg == "--help" || arg == "-h") {
            parsed.help = true;
            continue;
        }
        // A long option may carry its value after '=', as getopt_long reads it.
        const std::size_t equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
        // "--out=a=b" splits at the first '=' into "--out" and "a=b". Without one, npos makes the
        // name the whole argument, as for "-o=x".
        const std::string name = arg.substr(0, equals);
        const CommandOption* option = command.FindOption(name);
        if (!option)
            throw UsageError(std::string(command.name) + ": unknown option '" + name + "'");
        if (!option->takesValue) {
            if (equals != std::string::npos)
                throw UsageError(std::string(command.name) + ": " + name + " takes no value");
            parsed.flags.insert(name);
            continue;
        }
        if (equals != std::string::npos) {
            parsed.values[name] = arg.substr(equals + 1);
            continue;
        }
        if (i + 1 >= args.size())
            throw UsageError(std::string(command.name) + ": " + name + " needs a value");
        // The next argument is taken whatever it looks like, even with a leading dash. A repeated
        // option keeps its last value.
        parsed.values[name] = args[++i];
    }
    return parsed;
}
