// brindle publish: the page and the objects' files in a folder, after the check's findings.

#include "host/AuthoringCommands.h"
#include "host/PageFrame.h"
#include "host/PublishedEvents.h"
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
    PublishOptions options;
    options.replaceForeignPages = args.Has("--force");
    options.title = args.Value("--title");
    if (options.title && options.title->find_first_not_of(" \t") == std::string::npos)
        throw UsageError("--title is empty; the page needs a title and a heading");
    if (const std::optional<std::string> lang = args.Value("--lang")) {
        if (!IsLanguageTag(*lang))
            throw UsageError("--lang '" + *lang + "' is not a language tag such as en, de or pt-BR");
        options.lang = *lang;
    }
    options.feed = args.Has("--feed");
    options.location = args.Value("--location");
    if (options.location && options.location->find_first_not_of(" \t") == std::string::npos)
        throw UsageError("--location is empty; name the place where the events are");
    if (args.Has("--upcoming"))
        options.upcomingFrom = Today();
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
            return PublishProject(SessionLibrary(), std::move(project), path, *output, options);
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
    "publish", "brindle publish FILE -o FOLDER [--title TEXT] [--lang TAG] [--feed] [--upcoming] [--location TEXT] [--force]",
    "Writes FOLDER/index.html (index.php when events are read on the server) and copies the\n"
    "objects' files into the publish sub-folders. Prints the path of the page, and warns\n"
    "about every event that the page will not show as meant (see check).\n"
    "A local CSV file or Access database that cannot be read gives an empty list and a\n"
    "warning that says what to change. FOLDER/.brindle-published records the pages written;\n"
    "a page there that brindle did not write is neither replaced nor removed.\n"
    "The page carries the events of the internal list, a local CSV file or an Access table as\n"
    "schema.org Event items for search engines.\n"
    "  --title TEXT     the page's title and heading (default: the project's name)\n"
    "  --lang TAG       the page's language (default: en)\n"
    "  --feed           write FOLDER/events.ics (as export does) and link it with \"Subscribe\"\n"
    "  --upcoming       leave out the events that ended before today (internal list, local\n"
    "                   CSV, Access); republish daily to keep the page current\n"
    "  --location TEXT  where the events take place, for search engines\n"
    "  --force          replace or remove such a page all the same\n",
    {{"-o", true}, {"--force"}, {"--title", true}, {"--lang", true}, {"--feed"}, {"--upcoming"}, {"--location", true}},
    runPublish};
