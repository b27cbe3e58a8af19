#pragma once
// The brindle program's commands: new, show, set, site, breakpoint, publish, check, import, export,
// serve, draw, edit and info.

#include <iosfwd>
#include <string>
#include <vector>

// Runs one command line (without the program name). Returns the exit status: 0 on success,
// 2 on a usage error, 1 on any other error, with one line on err.
int RunBrindle(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
