#pragma once
// The brindle program: the table of its commands (each in host/commands/) and the dispatch of a
// command line to one of them.

#include <iosfwd>
#include <string>
#include <vector>

// Runs one command line (without the program name). Returns the exit status: 0 on success,
// 2 on a usage error, 1 on any other error, with one line on err.
int RunBrindle(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
