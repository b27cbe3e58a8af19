#pragma once
// Runs the real brindle program and collects its exit status and output.

#include <string>
#include <sys/types.h>
#include <vector>

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs in workingFolder when one is given, else in the test's own working folder.
ProgramRun RunBrindleProgram(const std::vector<std::string>& args, const std::string& workingFolder = {});

// A program started and not yet waited for.
struct StartedProgram {
    pid_t pid = -1;
    std::string outPath;
    std::string errPath;
};
// Starts the program and returns at once; FinishBrindleProgram waits for it. Output files are
// the n-th program's, as for programs run at once.
StartedProgram StartBrindleProgram(const std::vector<std::string>& args, int n = 0);
ProgramRun FinishBrindleProgram(const StartedProgram& started);

// Starts every command line before waiting for the first, so the programs run at the same time.
std::vector<ProgramRun> RunBrindleProgramsAtOnce(const std::vector<std::vector<std::string>>& commands);
