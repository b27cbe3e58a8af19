#pragma once
// Runs the real brindle program and collects its exit status and output.

#include <string>
#include <vector>

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

ProgramRun RunBrindleProgram(const std::vector<std::string>& args);
