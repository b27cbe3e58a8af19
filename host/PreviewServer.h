#pragma once
// A local preview: the project published into a temporary folder and served on 127.0.0.1 by
// PHP's built-in web server, so the online sources' PHP runs as it would on the web server.

#include "host/ExtensionLibrary.h"
#include "host/Project.h"

#include <iosfwd>
#include <optional>
#include <string>

// Serves until SIGINT (Ctrl-C), SIGTERM, SIGHUP, SIGQUIT or a SIGPIPE from an output that went
// away, then stops the server and removes the folder; returns 0. The server ends with brindle
// however brindle ends, and the folders of servings that were killed are removed when the next
// one starts. port 0 or none takes a free port. Throws HostError when the server cannot start or
// ends on its own.
int ServeProject(const CExtensionLibrary& library, const CProject& project, const std::string& projectPath,
                 std::optional<int> port, std::ostream& out, std::ostream& err);
