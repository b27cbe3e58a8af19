// brindle publish: the page and the objects' files in a folder, after the check's findings.

#include "host/AuthoringCommands.h"
#include "host/Publisher.h"
#include "host/commands/Command.h"
#include "host/commands/CommandSession.h"
#include "host/commands/ProjectAccess.h"

#include <future>
#include <ostream>
#include <sstream>

namespace {

int runPublish(const Arguments& args, std::ostream& out)
{
    args.RequireCount(1, "project file");
    const std::optional<std::string> output = args.Value("-o");
    if (!output)
        throw UsageError("missing -o FOLDER");
    const std::string& path = args.positional[0];
    // Both the check and publishing read every record through before anything is printed or
    // written, so a damaged one stops publishing there as OpenProject would.
    CProject project = CProject::Load(path);
    // What will not show as meant is reported first; it does not stop publishing, and is printed
    // before anything publishing says, also when publishing fails. The checker reads a database
    // as publishing does: the driver's own output and message boxes are kept off the terminal,
    // and only the findings are printed.
    // The project is the check's own, so that its share of the file's bytes goes when the check ends.
    const auto check = [path](const CProject checked) {
        std::ostringstream findings;
        OnProject(path, [&] {
            WarnAboutProject(checked, path, findings);
            return 0;
        });
        return findings.str();
    };
    const auto publish = [&] {
        return OnProject(path, [&] {
            return PublishProject(SessionLibrary(), std::move(project), path, *output, args.Has("--force"));
        });
    };
    PublishResult published;
    if (!OnProject(path, [&] { return CheckRunsBesidePublishing(project); })) {
        SessionWarnings() << check(project);
        published = publish();
    } else {
        // The check reads the project's bytes, which it keeps a share of, and local files, and
        // goes on while the module makes the page.
        std::future<std::string> findings = std::async(std::launch::async, check, project);
        try {
            published = publish();
        } catch (...) {
            try {
                SessionWarnings() << findings.get();
            } catch (...) {
                // Publishing's own error says what the damage is.
            }
            throw;
        }
        SessionWarnings() << findings.get();
    }
    for (const std::string& warning : published.warnings)
        Warn(warning);
    out << published.page << "\n";
    return 0;
}

}  // namespace

const Command kPublishCommand = {
    "publish", "brindle publish FILE -o FOLDER [--force]",
    "Writes FOLDER/index.html (index.php when events are read on the server) and copies the\n"
    "objects' files into the publish sub-folders. Prints the path of the page, and warns\n"
    "about every event that the page will not show as meant (see check).\n"
    "A local CSV file or Access database that cannot be read gives an empty list and a\n"
    "warning that says what to change. FOLDER/.brindle-published records the pages written;\n"
    "a page there that brindle did not write is neither replaced nor removed.\n"
    "  --force   replace or remove such a page all the same\n",
    {{"-o", true}, {"--force"}}, runPublish};
