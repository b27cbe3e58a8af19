// brindle check: what the page will not show as meant, event by event.

#include "host/AuthoringCommands.h"
#include "host/commands/Command.h"
#include "host/commands/ProjectAccess.h"

namespace {

// What CheckProject returns becomes the command's result, so the findings decide it.
int runCheck(const Arguments& args, std::ostream& out)
{
    args.RequireCount(1, "project file");
    const std::string& path = args.positional[0];
    // Decodes every record once before the check starts, so a damaged one ends the command before
    // any finding is printed.
    const CProject project = OpenProject(path);
    return OnProject(path, [&] { return CheckProject(project, path, args.Has("--json"), out); });
}

}  // namespace

// --json takes no value, so it is asked for with Has.
const Command kCheckCommand = {
    "check", "brindle check FILE [--json]",
    "Reads each event list's source as publishing reads it and reports every event that the\n"
    "page will not show as meant, naming its CSV line, Access or MySQL row, list or JSON index.\n"
    "Exit status 0 when there is nothing to report, 1 when there is.\n"
    "  --json   print the findings as a JSON array\n",
    {{"--json"}}, runCheck};
