/*
 * Turns one command line into a call of a command's run function, and the outcome into an exit
 * status. Leading options are consumed first, then one word picks an entry of the command table,
 * and ParseArguments reads the rest for that entry. The same table feeds the help text, so a
 * command added there is both listed and found. Failures travel as exceptions to the handlers at
 * the end of RunBrindle, which write the message and choose the status.
 */
#include "host/Brindle.h"

#include "host/FileMapping.h"
#include "host/HostError.h"
#include "host/TerminalText.h"
#include "host/commands/Command.h"
#include "host/commands/CommandSession.h"
#include "platform/base/Exceptions.h"

#include <ostream>

namespace {

// The commands in the order the overview lists them.
const std::vector<const Command*>& commands()
{
    // Built on the first call. It holds only addresses, so it does not matter whether the command
    // objects themselves are constructed yet.
    static const std::vector<const Command*> table = {
        &kNewCommand,     &kShowCommand,   &kSetCommand,   &kSiteCommand,  &kBreakpointCommand,
        &kPublishCommand, &kCheckCommand,  &kImportCommand, &kExportCommand, &kServeCommand,
        &kDrawCommand,    &kEditCommand,   &kInfoCommand,
    };
    return table;
}

std::string overview()
{
    std::string text = "usage: brindle [--module FILE] COMMAND [ARGS]\n"
                       "       brindle --version\n\n"
                       "Keeps projects with event lists and publishes them through the Docket module\n"
                       "(Docket.ubrx beside the program, or in " DOCKET_MODULEDIR_FROM_BINDIR "/ from it once\n"
                       "installed, or --module FILE).\n\ncommands:\n";
    for (const Command* command : commands())
        text += "  " + std::string(command->usage) + "\n";
    text += "\n'brindle COMMAND --help' describes one command. A long option takes its value after a\n"
            "blank or '=' (--module FILE or --module=FILE).\n";
    return text;
}

// The line that tells how a long option takes its value, with one of the command's own as the
// example; empty for a command without one.
std::string optionValueHelp(const Command& command)
{
    for (const CommandOption& option : command.options) {
        const std::string name = option.name;
        // rfind at position 0 can match only at the start, so a short option such as -o is passed
        // over.
        if (option.takesValue && name.rfind("--", 0) == 0) {
            return "\nA long option's value follows it after a blank or '=': " + name + " VALUE or " + name +
                   "=VALUE.\n";
        }
    }
    return {};
}

const Command* findCommand(const std::string& name)
{
    for (const Command* candidate : commands()) {
        if (name == candidate->name)
            return candidate;
    }
    return nullptr;
}

// A failure that comes of a file that another program changed while brindle read it (a project
// cut short reads as zeros) is told as that change rather than as the damage it seems to be. A
// message may quote a file name or a value: its control characters are escaped.
std::string changedFileOr(const std::string& message)
{
    // A changed file is reported by a throw, whose text then replaces the message; otherwise the
    // message stands.
    try {
        CheckMappedFilesUnchanged();
    } catch (const HostError& changed) {
        return PrintableText(changed.what());
    }
    return PrintableText(message);
}

}  // namespace

int RunBrindle(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const Command* command = nullptr;
    const CCommandSession session(err);
    try {
        std::size_t i = 0;
        // Only options before the command are read here. For "--module x.ubrx show p", i goes from
        // 0 to 1 for the value and to 2 for "show", which ends the loop; the command's own
        // arguments then start at 3.
        for (; i < args.size() && args[i].rfind("--", 0) == 0; ++i) {
            if (args[i] == "--help") {
                out << overview();
                return 0;
            }
            if (args[i] == "--version") {
                out << "brindle " DOCKET_VERSION "\n";
                return 0;
            }
            if (args[i].rfind("--module=", 0) == 0) {
                CCommandSession::UseModule(args[i].substr(9));
                continue;
            }
            if (args[i] != "--module")
                throw UsageError("unknown option '" + args[i] + "'");
            // The next argument is the value whatever it looks like: "--module --help" names a
            // file called "--help".
            if (++i >= args.size())
                throw UsageError("--module needs a file");
            CCommandSession::UseModule(args[i]);
        }
        if (i >= args.size())
            throw UsageError("missing command");
        if (args[i] == "help") {
            out << overview();
            return 0;
        }
        command = findCommand(args[i]);
        if (!command)
            throw UsageError("unknown command '" + args[i] + "'");
        const Arguments parsed = ParseArguments(*command, args, i + 1);
        if (parsed.help) {
            out << "usage: " << command->usage << "\n\n" << command->help << optionValueHelp(*command);
            if (command->moreHelp)
                out << command->moreHelp();
            return 0;
        }
        const int status = command->run(parsed, out);
        // A command may finish normally on data that changed under it; this check then throws, and
        // the run ends with 1 instead of the command's status.
        CheckMappedFilesUnchanged();
        return status;
    } catch (const UsageError& error) {
        // command is still null when the error came before a command was found, and the hint then
        // names the general --help.
        err << "brindle: " << PrintableText(error.what()) << "\n";
        err << "Try 'brindle " << (command ? std::string(command->name) + " " : std::string()) << "--help'.\n";
        return 2;
    } catch (const HostError& error) {
        err << "brindle: " << changedFileOr(error.what()) << "\n";
        return 1;
    } catch (const CException& error) {
        err << "brindle: " << changedFileOr(error.GetErrorMessage().ToUtf8()) << "\n";
        return 1;
    } catch (const std::exception& error) {
        err << "brindle: " << changedFileOr(error.what()) << "\n";
        return 1;
    }
}
