#pragma once
// Runs the real brindle program and collects its exit status and output.

#include <string>
#include <vector>

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs in workingFolder when one is given, else in the test's own working folder.
ProgramRun RunBrindleProgram(const std::vector<std::string>& args, const std::string& workingFolder = {});

// Starts every command line before waiting for the first, so the programs run at the same time.
std::vector<ProgramRun> RunBrindleProgramsAtOnce(const std::vector<std::vector<std::string>>& commands);
