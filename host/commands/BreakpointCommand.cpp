// brindle breakpoint: announces a breakpoint to the objects.

#include "host/ExtensionLibrary.h"
#include "host/ObjectRecord.h"
#include "host/commands/BreakpointNumber.h"
#include "host/commands/Command.h"
#include "host/commands/CommandSession.h"
#include "host/commands/ProjectAccess.h"
#include "host/commands/ProjectChange.h"

namespace {

// Passes N to each object in turn and puts what the object then stores back into the project. The
// file is written only after the last object, so an error on the way leaves its records as they
// were.
int runBreakpoint(const Arguments& args, std::ostream&)
{
    // With no argument given the error asks for the project file, with one given for the
    // breakpoint.
    args.RequireCount(2, args.positional.empty() ? "project file" : "breakpoint");
    const std::string& path = args.positional[0];
    const std::string& text = args.positional[1];
    // Parsed before the project is locked and read, so a bad N is refused first.
    const int breakpoint = ParseBreakpoint(text);
    CProjectChange change(path);
    CProject& project = change.Project();
    OnProject(path, [&] {
        for (PlacedObject& placed : project.m_objects) {
            auto object = OpenObject(SessionLibrary(), project, placed);
            object->LoadBreakpointData(breakpoint, 0);
            placed.record = StoreObject(*object);
        }
        return 0;
    });
    change.Save();
    return 0;
}

}  // namespace

const Command kBreakpointCommand = {
    "breakpoint", "brindle breakpoint FILE N",
    "Announces breakpoint N to the objects: each takes the font size it keeps for N (if any) as\n"
    "its m_nFontSize, which show then prints. Prints nothing.\n",
    {}, runBreakpoint};
