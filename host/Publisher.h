#pragma once
// Publishing a project: one page with every placed object's stylesheet, script block and
// container, and the objects' assets copied into the publish sub-folders.

#include "host/ExtensionLibrary.h"
#include "host/Project.h"

#include <string>

struct PublishResult {
    std::string page;                   // the path of the page written
    std::vector<std::string> warnings;  // one per problem the author should fix, each one line
};

// Writes the page into folder: index.php when an object reads its events on the server, else
// index.html. projectPath locates relative asset paths. The project is taken over: each object's
// record is let go once the object holds it. A page in folder that no earlier publication wrote is
// replaced or removed only when replaceForeignPages is set. An object whose local source cannot be
// read is published with an empty list and a warning. Throws HostError.
PublishResult PublishProject(const CExtensionLibrary& library, CProject project, const std::string& projectPath,
                             const std::string& folder, bool replaceForeignPages = false);

// The publish sub-folder for a file: the last entry "extension|folder" whose extension matches the
// file's (without its dot, case-insensitive); empty when none does.
std::string PublishSubFolder(const std::vector<CString>& folders, const std::string& file);
