// `brindle show` and `brindle set` on projects with a growing internal event list of short and of
// realistic events, each run as the real program, beside `cat` reading and `cp` copying the same
// project file in the same run, and interleaved with them in every iteration. Both sides pay for
// starting a process; the difference is what the host does with the bytes.
//
// BRINDLE_BENCH_KEEP=FOLDER makes the projects in FOLDER and keeps them there, for a profiler.

#include "BenchEvents.h"
#include "host/ExtensionRecord.h"
#include "host/Project.h"

#include <benchmark/benchmark.h>

#include <chrono>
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
    // Never destroyed: made during the run, a static path would go before the cleanup at the
    // program's end that removes the folder it names.
    static const fs::path* const folder = new fs::path([] {
        if (keepProjects()) {
            fs::create_directories(std::getenv("BRINDLE_BENCH_KEEP"));
            return fs::path(std::getenv("BRINDLE_BENCH_KEEP"));
        }
        std::string pattern = (fs::temp_directory_path() / "brindle-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        return fs::path(pattern);
    }());
    return *folder;
}

// Runs the program with its output thrown away and gives its wall-clock time in seconds, or a
// negative one (and the benchmark's end) when it fails.
double runProgram(const std::vector<std::string>& args, benchmark::State& state)
{
    const auto start = std::chrono::steady_clock::now();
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
        return -1;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A project of n events of the given shape, made once per size and shape.
const std::string& projectOf(std::int64_t n, BenchEventShape shape)
{
    static std::map<std::pair<std::int64_t, BenchEventShape>, std::string> made;
    if (const auto found = made.find({n, shape}); found != made.end())
        return found->second;
    const std::string path =
        (scratch() / ("events-" + std::string(BenchEventShapeName(shape)) + "-" + std::to_string(n) + ".brx")).string();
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
    for (std::int64_t i = 0; i < n; ++i)
        events->push_back(BenchEvent(shape, i));
    project.m_objects.at(0).record = record.Encode();
    project.Save(path);
    return made.emplace(std::pair{n, shape}, path).first->second;
}

void finish(benchmark::State& state, const std::string& path)
{
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(path)));
}

// `brindle show` (the time shown), each run followed by `cat` of the same file: over_cat is the
// ratio of the two sums, taken side by side.
void BM_BrindleShow(benchmark::State& state, BenchEventShape shape)
{
    const std::string& path = projectOf(state.range(0), shape);
    double shows = 0, cats = 0;
    for (auto _ : state) {
        const double show = runProgram({BRINDLE_PROGRAM, "show", path}, state);
        const double cat = runProgram({"cat", path}, state);
        if (show < 0 || cat < 0)
            return;
        shows += show;
        cats += cat;
        state.SetIterationTime(show);
    }
    finish(state, path);
    state.counters["over_cat"] = shows / cats;
}

// `brindle set` (the time shown), each run followed by `cp` of the same file to a new one, which
// is removed first as set replaces its file by a new one: over_cp as over_cat above.
void BM_BrindleSet(benchmark::State& state, BenchEventShape shape)
{
    const std::string& path = projectOf(state.range(0), shape);
    const std::string copy = path + ".copy";
    int size = 10;
    double sets = 0, cps = 0;
    for (auto _ : state) {
        // A different value each time, so every run really changes the file.
        const double set = runProgram({BRINDLE_PROGRAM, "set", path, "m_nFontSize=" + std::to_string(++size % 20 + 8)}, state);
        fs::remove(copy);
        const double cp = runProgram({"cp", path, copy}, state);
        if (set < 0 || cp < 0)
            return;
        sets += set;
        cps += cp;
        state.SetIterationTime(set);
    }
    fs::remove(copy);
    finish(state, path);
    state.counters["over_cp"] = sets / cps;
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->ArgName("events")->RangeMultiplier(10)->Range(1000, 1000000);
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)->Repetitions(3)->ReportAggregatesOnly(true);
}

const bool g_registered = [] {
    for (const BenchEventShape shape : {BenchEventShape::Short, BenchEventShape::Realistic}) {
        const std::string suffix = "/" + std::string(BenchEventShapeName(shape));
        benchmark::RegisterBenchmark(("BM_BrindleShow" + suffix).c_str(), BM_BrindleShow, shape)->Apply(sizes);
        benchmark::RegisterBenchmark(("BM_BrindleSet" + suffix).c_str(), BM_BrindleSet, shape)->Apply(sizes);
    }
    return true;
}();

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
