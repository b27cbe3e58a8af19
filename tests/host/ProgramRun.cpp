/*
 * Starts a child process with its standard output and error sent to numbered files in the home
 * folder, then waits for it and reads both files back. start and finish do the work; the public
 * functions differ in whether they wait directly after a start or only after several. A started
 * program is to be finished once, since finish reaps the process and the files are complete only
 * after that.
 */
#include "ProgramRun.h"

#include "tests/support/FileBytes.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Started = StartedProgram;

// The n-th program of a test writes its output beside the others', never into theirs.
Started start(const std::vector<std::string>& args, const std::string& workingFolder, int n)
{
    const std::string folder = std::string(std::getenv("HOME"));
    Started started;
    started.outPath = folder + "/.run-out-" + std::to_string(n);
    started.errPath = folder + "/.run-err-" + std::to_string(n);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // O_TRUNC drops what an earlier run under the same number left, so the files hold this run
    // alone.
    posix_spawn_file_actions_addopen(&actions, 1, started.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, started.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());

    std::vector<std::string> all = {BRINDLE_PROGRAM};
    all.insert(all.end(), args.begin(), args.end());
    // These pointers lead into the strings of all, which must stay unchanged until posix_spawn has
    // returned.
    std::vector<char*> argv;
    for (std::string& arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawn(&started.pid, BRINDLE_PROGRAM, &actions, nullptr, argv.data(), environ) != 0)
        started.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return started;
}

ProgramRun finish(const Started& started)
{
    ProgramRun run;
    if (started.pid < 0) {
        // The status keeps its -1, which no process that ran can give: an exit gives 0 to 255, a
        // signal 129 or more.
        run.err = "cannot start " BRINDLE_PROGRAM;
        return run;
    }
    int status = 0;
    waitpid(started.pid, &status, 0);
    // A program killed by signal 9 gives 128 + 9 = 137, as in a shell.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = test_support::ReadFileBytes(started.outPath);
    run.err = test_support::ReadFileBytes(started.errPath);
    return run;
}

}  // namespace

ProgramRun RunBrindleProgram(const std::vector<std::string>& args, const std::string& workingFolder)
{
    return finish(start(args, workingFolder, 0));
}

StartedProgram StartBrindleProgram(const std::vector<std::string>& args, int n)
{
    return start(args, {}, n);
}

ProgramRun FinishBrindleProgram(const StartedProgram& started)
{
    return finish(started);
}

std::vector<ProgramRun> RunBrindleProgramsAtOnce(const std::vector<std::vector<std::string>>& commands)
{
    std::vector<Started> started;
    // The size before the push is the number, so the programs get 0, 1, 2 and results keep the
    // order of the commands.
    for (const auto& args : commands)
        started.push_back(start(args, {}, static_cast<int>(started.size())));
    std::vector<ProgramRun> runs;
    for (const Started& one : started)
        runs.push_back(finish(one));
    return runs;
}
