// brindle show: every setting of the event lists as name=value.

#include "host/ExtensionRecord.h"
#include "host/FileMapping.h"
#include "host/Project.h"
#include "host/commands/Command.h"
#include "host/commands/ProjectAccess.h"

#include <ostream>

namespace {

int runShow(const Arguments& args, std::ostream& out)
{
    args.RequireCount(1, "project file");
    const std::string& path = args.positional[0];
    const CProject project = CProject::Load(path);
    // Every record is read before anything is printed, so a damaged one prints nothing; a record
    // that decodes shows without fail, a megabyte at a time.
    std::vector<ExtensionRecord> records;
    OnProject(path, [&] {
        for (const PlacedObject& placed : project.m_objects)
            records.push_back(ExtensionRecord::Decode(placed.record.Bytes(), ExtensionRecord::Events::LeftInPlace));
        return 0;
    });
    // What a file that another program changed meanwhile gave is not shown; a change while the
    // events are shown from where they lie ends the command with the error after them.
    CheckMappedFilesUnchanged();
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records.size() > 1)
            out << "[object " << project.m_objects[i].id << "]\n";
        records[i].Show(out);
    }
    return 0;
}

}  // namespace

const Command kShowCommand = {
    "show", "brindle show FILE",
    "Prints every setting of the event list as name=value, in the order of its record.\n"
    "Colours are shown as #RRGGBB (red first). The database password is shown masked.\n",
    {}, runShow};
