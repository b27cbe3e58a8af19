#pragma once
// One command of the brindle program: its name, usage and help, the options it takes and the
// function that runs it. Each command defines its own in a file of this folder; the program's
// table of them is in host/Brindle.cpp.

#include "host/commands/Arguments.h"

#include <iosfwd>
#include <string>
#include <vector>

struct CommandOption {
    const char* name;
    bool takesValue = false;
};

struct Command {
    const char* name;
    const char* usage;
    const char* help;
    std::vector<CommandOption> options;  // those it takes besides --help
    int (*run)(const Arguments&, std::ostream& out);
    std::string (*moreHelp)() = nullptr;  // help made at run time, after help

    const CommandOption* FindOption(const std::string& name) const;
};

// The commands, each defined in its own file.
extern const Command kNewCommand;
extern const Command kShowCommand;
extern const Command kSetCommand;
extern const Command kSiteCommand;
extern const Command kBreakpointCommand;
extern const Command kPublishCommand;
extern const Command kCheckCommand;
extern const Command kImportCommand;
extern const Command kExportCommand;
extern const Command kServeCommand;
extern const Command kDrawCommand;
extern const Command kEditCommand;
extern const Command kInfoCommand;
