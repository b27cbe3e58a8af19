// brindle site: stores the site structure text and hands it to the objects.

#include "host/AtomicFile.h"
#include "host/ExtensionLibrary.h"
#include "host/ObjectRecord.h"
#include "host/commands/Command.h"
#include "host/commands/CommandSession.h"
#include "host/commands/ProjectAccess.h"
#include "host/commands/ProjectChange.h"

namespace {

// More than any site structure text: a longer file is refused before it fills the memory.
constexpr std::size_t kMaxSiteTextSize = std::size_t{256} << 20;

int runSite(const Arguments& args, std::ostream&)
{
    args.RequireCount(2, args.positional.empty() ? "project file" : "site structure file");
    const std::string& path = args.positional[0];
    const std::string siteText = ReadWholeFile(args.positional[1], kMaxSiteTextSize, "a site structure text");
    CProjectChange change(path);
    CProject& project = change.Project();
    project.m_strSiteStructure = CString::FromUtf8(siteText);
    OnProject(path, [&] {
        for (PlacedObject& placed : project.m_objects) {
            auto object = OpenObject(SessionLibrary(), project, placed);
            placed.record = StoreObject(*object);
        }
        return 0;
    });
    change.Save();
    return 0;
}

}  // namespace

const Command kSiteCommand = {
    "site", "brindle site FILE SITE.txt",
    "Stores the site structure text (UTF-8) and hands it to the objects.\n", {}, runSite};
