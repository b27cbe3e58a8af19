// brindle serve: a local preview through PHP's built-in web server.

#include "host/PreviewServer.h"
#include "host/commands/Command.h"
#include "host/commands/CommandSession.h"
#include "host/commands/ProjectAccess.h"

#include <charconv>

namespace {

// Checks the port before the project is read, then hands over to ServeProject, whose result
// becomes the command's.
int runServe(const Arguments& args, std::ostream& out)
{
    args.RequireCount(1, "project file");
    // Stays empty without --port, which tells ServeProject that no port was chosen.
    std::optional<int> port;
    if (const auto text = args.Value("--port")) {
        int value = 0;
        const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
        // Accepts "8080" and refuses "", "0", "65536" and "80a"; a number too large for an int is
        // caught by error, since value then keeps its 0.
        if (text->empty() || error != std::errc() || end != text->data() + text->size() || value < 1 || value > 65535)
            throw UsageError("port '" + *text + "' is not a number from 1 to 65535");
        port = value;
    }
    const std::string& path = args.positional[0];
    const CProject project = OpenProject(path);
    // An error while serving also gets the project's path in front, unless its text starts with it
    // already.
    return OnProject(path, [&] { return ServeProject(SessionLibrary(), project, path, port, out, SessionWarnings()); });
}

}  // namespace

const Command kServeCommand = {
    "serve", "brindle serve FILE [--port N]",
    "Publishes into a temporary folder and serves it on 127.0.0.1 with PHP's built-in web\n"
    "server (the online sources' PHP runs). Prints the address; Ctrl-C stops the server\n"
    "and removes the folder.\n"
    "  --port N   listen on port N (default: a free port)\n",
    {{"--port", true}}, runServe};
