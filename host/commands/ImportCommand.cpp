// brindle import: calendar, CSV or JSON events into the first event list's internal list.

#include "host/AuthoringCommands.h"
#include "host/ExtensionLibrary.h"
#include "host/ExtensionRecord.h"
#include "host/ObjectRecord.h"
#include "host/commands/Command.h"
#include "host/commands/CommandSession.h"
#include "host/commands/ProjectAccess.h"
#include "host/commands/ProjectChange.h"

#include <ostream>

namespace {

int runImport(const Arguments& args, std::ostream& out)
{
    args.RequireCount(2, args.positional.empty() ? "project file" : "events file");
    const std::string& path = args.positional[0];
    const ImportRequest request{args.positional[1], args.Has("--replace"), args.Value("--from"), args.Value("--to"),
                                args.Has("--include-private")};
    // Read before the lock: a pipe named by mistake must not hold the project.
    const ImportSource source = ReadImportSource(request);
    // Locked like set, so that an import beside another change loses neither.
    CProjectChange change(path, /*checkFirst=*/false);
    CProject& project = change.Project();
    PlacedObject& placed = FirstObject(project, path);
    ExtensionRecord record = OnProject(path, [&] { return ExtensionRecord::Decode(placed.record.Bytes()); });
    const int added = ImportIntoRecord(record, request, source, SessionWarnings());
    // As with set, the file holds what the module made of the new record.
    PlacedObject changed{placed.id, record.Encode()};
    auto object = OpenObject(SessionLibrary(), project, changed);
    placed.record = StoreObject(*object, changed.record.size() + 64);
    change.Save();
    out << added << (added == 1 ? " event" : " events") << " imported\n";
    return 0;
}

}  // namespace

const Command kImportCommand = {
    "import", "brindle import FILE EVENTS [--replace] [--from DATE] [--to DATE] [--include-private]",
    "Adds the events of an iCalendar (.ics), CSV (.csv) or JSON (.json) file to the first\n"
    "event list's internal list, after the events it holds (in a new project, the three\n"
    "sample events); an event the list holds already is not added again. Recurring\n"
    "calendar events are expanded from --from to --to (YYYY-MM-DD; default today and the\n"
    "twelve months after it); cancelled events are left out.\n"
    "  --replace           empty the list first\n"
    "  --include-private   take CLASS:PRIVATE and CONFIDENTIAL calendar events too\n",
    {{"--replace"}, {"--from", true}, {"--to", true}, {"--include-private"}}, runImport};
