/*
 * Keeps one command line's state in file-level variables. The session's constructor sets the
 * warnings stream, UseModule may name a module, and the first SessionLibrary call creates the
 * library from that path or the default one. The destructor clears all three, so warnings need a
 * live session.
 */
#include "host/commands/CommandSession.h"

#include "host/ExtensionLibrary.h"
#include "host/TerminalText.h"

#include <memory>
#include <ostream>

namespace {

std::string g_modulePath;
std::unique_ptr<CExtensionLibrary> g_library;
std::ostream* g_warnings = nullptr;

}  // namespace

CCommandSession::CCommandSession(std::ostream& warnings)
{
    g_warnings = &warnings;
}

CCommandSession::~CCommandSession()
{
    g_library.reset();
    g_modulePath.clear();
    g_warnings = nullptr;
}

void CCommandSession::UseModule(const std::string& path)
{
    g_modulePath = path;
}

CExtensionLibrary& SessionLibrary()
{
    // Once the library exists, a later UseModule no longer changes which module this session uses.
    if (!g_library)
        g_library = std::make_unique<CExtensionLibrary>(g_modulePath.empty() ? CExtensionLibrary::DefaultPath()
                                                                             : g_modulePath);
    return *g_library;
}

std::ostream& SessionWarnings()
{
    return *g_warnings;
}

void Warn(const std::string& text)
{
    SessionWarnings() << "brindle: warning: " << PrintableText(text) << "\n";
}
