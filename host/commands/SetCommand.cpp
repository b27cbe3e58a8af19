// brindle set: changes settings of the project's first event list.

#include "host/AuthoringCommands.h"
#include "host/ExtensionLibrary.h"
#include "host/ExtensionRecord.h"
#include "host/JoinedView.h"
#include "host/ObjectRecord.h"
#include "host/commands/Command.h"
#include "host/commands/CommandSession.h"
#include "host/commands/ProjectAccess.h"
#include "host/commands/ProjectChange.h"

namespace {

int runSet(const Arguments& args, std::ostream&)
{
    if (args.positional.size() < 2)
        throw UsageError(args.positional.empty() ? "missing project file" : "missing name=value");
    const std::string& path = args.positional[0];
    CProjectChange change(path, /*checkFirst=*/false);
    CProject& project = change.Project();
    PlacedObject& placed = FirstObject(project, path);
    // The list stays in the project's bytes unless an assignment changes an event.
    ExtensionRecord record =
        OnProject(path, [&] { return ExtensionRecord::Decode(placed.record.Bytes(), ExtensionRecord::Events::LeftInPlace); });
    std::vector<std::string> warnings;
    for (std::size_t i = 1; i < args.positional.size(); ++i) {
        if (std::string warning = record.Assign(args.positional[i]); !warning.empty())
            warnings.push_back(std::move(warning));
    }
    // The object reads the new record and writes it again, so the file holds what the module made
    // of it. A list left in place is read from the project's bytes, not from a copy of it in the
    // new record, and the rest of the new record goes once the object has read it.
    std::size_t recordSize = 0;
    auto object = [&] {
        const ExtensionRecord::Encoded encoded = record.EncodeInRuns();
        recordSize = encoded.Size();
        CJoinedView file(encoded.Runs());
        return OpenObject(SessionLibrary(), project, placed.id, file);
    }();
    placed.record = StoreObject(*object, recordSize + 64);
    change.Save();
    for (const std::string& warning : warnings)
        Warn(warning);
    return 0;
}

}  // namespace

const Command kSetCommand = {
    "set", "brindle set FILE NAME=VALUE...",
    "Changes settings of the project's first event list, with the names and value forms that\n"
    "show prints; either every assignment is made or none. Integers are decimal;\n"
    "a colour is #RRGGBB, #RGB, a CSS colour name (red) or its decimal 0x00BBGGRR value, and\n"
    "each form stores the same colour. m_arrEvents[i]=TEXT replaces event i,\n"
    "or appends one when i is the number of events; m_arrEvents= empties the list.\n"
    "m_mapBreakpointData[KEY]=VALUE sets one pair; m_mapBreakpointData= empties the map.\n",
    {}, runSet, SettingNamesHelp};
