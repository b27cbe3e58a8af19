#pragma once
// What the commands of one command line share: the module, loaded when a command first needs it,
// and the stream for warnings (the program's stderr).

#include <iosfwd>
#include <string>

class CExtensionLibrary;

// Sets up one command line's session and ends it when it goes: the module is unloaded then, its
// objects are gone by that time.
class CCommandSession {
public:
    CCommandSession(std::ostream& warnings);
    ~CCommandSession();
    CCommandSession(const CCommandSession&) = delete;
    CCommandSession& operator=(const CCommandSession&) = delete;

    // The module to load instead of the one the program finds by itself (--module).
    static void UseModule(const std::string& path);
};

// The module of the running command line.
CExtensionLibrary& SessionLibrary();

// Where a command reports what it did but the author should know about.
std::ostream& SessionWarnings();

// One "brindle: warning: TEXT" line on the warnings stream.
void Warn(const std::string& text);
