// brindle breakpoint: announces a breakpoint to the objects.

#include "host/ExtensionLibrary.h"
#include "host/ObjectRecord.h"
#include "host/commands/Command.h"
#include "host/commands/CommandSession.h"
#include "host/commands/ProjectAccess.h"
#include "host/commands/ProjectChange.h"

#include <charconv>

namespace {

int runBreakpoint(const Arguments& args, std::ostream&)
{
    args.RequireCount(2, args.positional.empty() ? "project file" : "breakpoint");
    const std::string& path = args.positional[0];
    const std::string& text = args.positional[1];
    int breakpoint = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), breakpoint);
    if (text.empty() || end != text.data() + text.size())
        throw UsageError("breakpoint '" + text + "' is not a decimal integer");
    if (error == std::errc::result_out_of_range)
        throw UsageError("breakpoint '" + text + "' is out of range (-2147483648 to 2147483647)");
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
