// `brindle show` and `brindle set` on projects with a growing internal event list, each run as the
// real program, beside `cat` reading and `cp` copying the same project file in the same run. Both
// sides pay for starting a process; the difference is what the host does with the bytes.
//
// BRINDLE_BENCH_KEEP=FOLDER makes the projects in FOLDER and keeps them there, for a profiler.

#include "host/ExtensionRecord.h"
#include "host/Project.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

bool keepProjects()
{
    return std::getenv("BRINDLE_BENCH_KEEP") != nullptr;
}

const fs::path& scratch()
{
    static const fs::path folder = [] {
        if (keepProjects()) {
            fs::create_directories(std::getenv("BRINDLE_BENCH_KEEP"));
            return fs::path(std::getenv("BRINDLE_BENCH_KEEP"));
        }
        std::string pattern = (fs::temp_directory_path() / "brindle-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        return fs::path(pattern);
    }();
    return folder;
}

// Runs the program with its output thrown away; aborts the benchmark when it fails.
bool runProgram(const std::vector<std::string>& args, benchmark::State& state)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (std::string& arg : copy)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (started != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        state.SkipWithError((args[0] + " failed").c_str());
        return false;
    }
    return true;
}

// A project of n events of the usual shape, made once per size.
const std::string& projectOf(std::int64_t n)
{
    static std::map<std::int64_t, std::string> made;
    if (const auto found = made.find(n); found != made.end())
        return found->second;
    const std::string path = (scratch() / ("events-" + std::to_string(n) + ".brx")).string();
    const std::string command = std::string(BRINDLE_PROGRAM) + " new --force " + path;
    if (std::system(command.c_str()) != 0)
        std::abort();
    CProject project = CProject::Load(path);
    ExtensionRecord record = ExtensionRecord::Decode(project.m_objects.at(0).record.Bytes());
    std::vector<CString>* events = nullptr;
    const auto items = RecordItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (std::string_view(items[i].name) == "m_arrEvents")
            events = &record.m_values[i].list;
    }
    events->clear();
    CString event;
    for (std::int64_t i = 0; i < n; ++i) {
        event.Format(u"Event %d|2024-%02d-%02d|9:30 AM|2024-01-01|11:00 AM|#%06X||A short description of event %d",
                     static_cast<int>(i), static_cast<int>(i % 12 + 1), static_cast<int>(i % 28 + 1),
                     static_cast<unsigned>(i & 0xFFFFFF), static_cast<int>(i));
        events->push_back(event);
    }
    project.m_objects.at(0).record = record.Encode();
    project.Save(path);
    return made.emplace(n, path).first->second;
}

void finish(benchmark::State& state, const std::string& path)
{
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(path)));
}

void BM_BrindleShow(benchmark::State& state)
{
    const std::string& path = projectOf(state.range(0));
    for (auto _ : state) {
        if (!runProgram({BRINDLE_PROGRAM, "show", path}, state))
            return;
    }
    finish(state, path);
}

void BM_BrindleSet(benchmark::State& state)
{
    const std::string& path = projectOf(state.range(0));
    int size = 10;
    for (auto _ : state) {
        // A different value each time, so every run really changes the file.
        if (!runProgram({BRINDLE_PROGRAM, "set", path, "m_nFontSize=" + std::to_string(++size % 20 + 8)}, state))
            return;
    }
    finish(state, path);
}

void BM_CatProgram(benchmark::State& state)
{
    const std::string& path = projectOf(state.range(0));
    for (auto _ : state) {
        if (!runProgram({"cat", path}, state))
            return;
    }
    finish(state, path);
}

void BM_CpProgram(benchmark::State& state)
{
    const std::string& path = projectOf(state.range(0));
    const std::string copy = path + ".copy";
    for (auto _ : state) {
        if (!runProgram({"cp", path, copy}, state))
            return;
    }
    fs::remove(copy);
    finish(state, path);
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->ArgName("events")->RangeMultiplier(10)->Range(1000, 1000000);
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_BrindleShow)->Apply(sizes);
BENCHMARK(BM_CatProgram)->Apply(sizes);
BENCHMARK(BM_BrindleSet)->Apply(sizes);
BENCHMARK(BM_CpProgram)->Apply(sizes);

// The scratch folder goes with the program.
const struct Cleanup {
    ~Cleanup()
    {
        std::error_code error;
        if (!keepProjects())
            fs::remove_all(scratch(), error);
    }
} g_cleanup;

}  // namespace
