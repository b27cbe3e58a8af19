// brindle export: the first event list's events as an iCalendar file.

#include "host/AuthoringCommands.h"
#include "host/ExtensionRecord.h"
#include "host/commands/Command.h"
#include "host/commands/CommandSession.h"
#include "host/commands/ProjectAccess.h"

#include <ostream>

namespace {

int runExport(const Arguments& args, std::ostream& out)
{
    args.RequireCount(1, "project file");
    const std::optional<std::string> output = args.Value("-o");
    if (!output)
        throw UsageError("missing -o FILE.ics");
    const std::string& path = args.positional[0];
    const CProject project = OpenProject(path);
    // The events are read where they lie in the project, one at a time, as they are written.
    const ExtensionRecord record = OnProject(path, [&] {
        return ExtensionRecord::Decode(FirstObject(project, path).record.Bytes(), ExtensionRecord::Events::LeftInPlace);
    });
    const ExportRequest request{*output, args.Value("--tz")};
    const int written =
        OnProject(path, [&] { return ExportRecord(record, project, path, request, out, SessionWarnings()); });
    // With -o - the calendar itself is on the standard output: the count goes beside it.
    const bool toStandardOutput = *output == "-";
    (toStandardOutput ? SessionWarnings() : out)
        << written << (written == 1 ? " event" : " events") << " written to "
        << (toStandardOutput ? std::string("the standard output") : *output) << "\n";
    return 0;
}

}  // namespace

const Command kExportCommand = {
    "export", "brindle export FILE -o EVENTS.ics [--tz ZONE]",
    "Writes the first event list's events, from whichever source, as an iCalendar file\n"
    "(-o - writes it to the standard output). The page's times are written in ZONE.\n"
    "  --tz ZONE   the zone the times are in, such as Europe/Berlin or UTC (default: the\n"
    "              computer's local zone)\n",
    {{"-o", true}, {"--tz", true}}, runExport};
