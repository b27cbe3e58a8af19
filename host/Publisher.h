#pragma once
// Publishing a project: one page with every placed object's stylesheet, script block and
// container, and the objects' assets copied into the publish sub-folders.

#include "authoring/EventForms.h"
#include "host/ExtensionLibrary.h"
#include "host/Project.h"

#include <optional>
#include <string>

struct PublishResult {
    std::string page;                   // the path of the page written
    std::vector<std::string> warnings;  // one per problem the author should fix, each one line
};

struct PublishOptions {
    bool replaceForeignPages = false;
    std::optional<std::string> title;  // the page's title and heading; none for the project's name
    std::string lang = "en";
    bool feed = false;                 // events.ics beside the page, linked from it
    std::optional<std::string> location;  // where the events are, for the structured data
    // Leave out the events that ended before this day, of the sources read while publishing.
    std::optional<CalendarDate> upcomingFrom;
};

// Writes the page into folder: index.php when an object reads its events on the server, else
// index.html. projectPath locates relative asset paths. The project is taken over: each object's
// record is let go once the object holds it. A page in folder that no earlier publication wrote is
// replaced or removed only when replaceForeignPages is set. An object whose local source cannot be
// read is published with an empty list and a warning. Throws HostError.
PublishResult PublishProject(const CExtensionLibrary& library, CProject project, const std::string& projectPath,
                             const std::string& folder, bool replaceForeignPages = false);
// The same with the page frame's options: the title, the language, the calendar feed, the place of
// the events and whether only the upcoming ones are shown.
PublishResult PublishProject(const CExtensionLibrary& library, CProject project, const std::string& projectPath,
                             const std::string& folder, const PublishOptions& options);

// The publish sub-folder for a file: the last entry "extension|folder" whose extension matches the
// file's (without its dot, case-insensitive); empty when none does.
std::string PublishSubFolder(const std::vector<CString>& folders, const std::string& file);
