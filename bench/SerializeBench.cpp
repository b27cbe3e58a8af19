// Saving and loading the settings record with a growing internal event list of short and of
// realistic events, beside a memcpy of the record's bytes into a buffer that already exists and,
// for the load, beside making the loaded strings alone, and the load of a process that loads once.

#include "BenchEvents.h"
#include "core/BrindleExtension.h"
#include "platform/archive/CArchive.h"
#include "platform/archive/CFile.h"
#include "platform/base/LargeBuffer.h"
#include "platform/system/ProcessHeap.h"

#include <benchmark/benchmark.h>

#include "ScratchFolder.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// An object whose list holds n events of the given shape.
void fillEvents(CBrindleExtension& o, int n, BenchEventShape shape)
{
    o.m_arrEvents.RemoveAll();
    o.m_arrEvents.Reserve(n);
    for (int i = 0; i < n; ++i)
        o.m_arrEvents.Add(BenchEvent(shape, i));
}

std::vector<BYTE> saved(CBrindleExtension& o)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        o.Serialize(ar);
        ar.Close();
    }
    return file.Detach();
}

void BM_SerializeSave(benchmark::State& state, BenchEventShape shape)
{
    CBrindleExtension o;
    fillEvents(o, static_cast<int>(state.range(0)), shape);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<BYTE> record = saved(o);
        bytes = record.size();
        benchmark::DoNotOptimize(record.data());
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// The same record saved again into a memory file that already holds one: no memory is taken
// from the system, so the figure is the archive's own work.
void BM_SerializeSaveIntoExistingMemory(benchmark::State& state, BenchEventShape shape)
{
    CBrindleExtension o;
    fillEvents(o, static_cast<int>(state.range(0)), shape);
    CMemFile file(saved(o));
    const std::size_t bytes = file.GetLength();
    for (auto _ : state) {
        file.Seek(0, CFile::begin);
        CArchive ar(&file, CArchive::store);
        o.Serialize(ar);
        ar.Close();
        benchmark::DoNotOptimize(file.Data().data());
    }
    if (file.GetLength() != bytes)
        state.SkipWithError("the record changed its size");
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// The reference: the record's bytes copied into a buffer that exists.
void BM_MemcpyOfTheRecordBytes(benchmark::State& state, BenchEventShape shape)
{
    CBrindleExtension o;
    fillEvents(o, static_cast<int>(state.range(0)), shape);
    const std::vector<BYTE> record = saved(o);
    std::vector<BYTE> target(record.size());
    for (auto _ : state) {
        std::memcpy(target.data(), record.data(), record.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * record.size()));
}

// Loads record into a fresh object at every iteration; state.range(0) counts its items. Each
// load is followed by a memcpy of the record's bytes into a buffer that exists, timed apart, so
// over_memcpy is a ratio of two figures taken side by side under the same load of the machine.
void loadRepeatedly(benchmark::State& state, const std::vector<BYTE>& record)
{
    using Clock = std::chrono::steady_clock;
    CMemFile file(record);
    std::vector<BYTE> copy(record.size());
    std::memcpy(copy.data(), record.data(), record.size());
    Clock::duration loading{}, copying{};
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            CBrindleExtension target;
            file.Seek(0, CFile::begin);
            CArchive ar(&file, CArchive::load);
            target.Serialize(ar);
            benchmark::DoNotOptimize(&target);
        }
        const auto loaded = Clock::now();
        std::memcpy(copy.data(), record.data(), record.size());
        benchmark::ClobberMemory();
        const auto copied = Clock::now();
        loading += loaded - start;
        copying += copied - loaded;
        state.SetIterationTime(std::chrono::duration<double>(loaded - start).count());
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * record.size()));
    if (copying.count() > 0)
        state.counters["over_memcpy"] = std::chrono::duration<double>(loading) / std::chrono::duration<double>(copying);
}

void BM_SerializeLoad(benchmark::State& state, BenchEventShape shape)
{
    std::vector<BYTE> record;
    {
        CBrindleExtension source;
        fillEvents(source, static_cast<int>(state.range(0)), shape);
        record = saved(source);
    }
    loadRepeatedly(state, record);
}

// Loads the record once in a child process forked from this one, as the benchmark's earlier
// figures were taken: the child's heap is this program's, whose pages it copies on writing, and
// its code is already in place. Kept beside the freshly started program below, which measures what
// a one-shot command pays. The child's load time in seconds, or a negative one when it failed.
double loadInForkedChild(const std::vector<BYTE>& record, bool prepared)
{
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        CMemFile file(record);  // the program maps its file: the copy is not part of the load
        const auto start = std::chrono::steady_clock::now();
        if (prepared)
            PrepareHeapFor(3 * record.size());
        auto* target = new CBrindleExtension;  // left to the end of the process, as the program leaves it
        CArchive ar(&file, CArchive::load);
        target->Serialize(ar);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        (void)!::write(pipeEnds[1], &seconds, sizeof seconds);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    double seconds = -1;
    if (::read(pipeEnds[0], &seconds, sizeof seconds) != sizeof seconds)
        seconds = -1;
    ::close(pipeEnds[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return seconds;
}

// Loads the record file once in a freshly started program (record-loader), with the heap readied
// as brindle readies it or as it comes: the load time it reports in seconds, or a negative one when
// it failed.
double loadInNewProgram(const std::string& path, bool prepared)
{
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    std::string program = RECORD_LOADER, file = path, mode = prepared ? "prepared" : "plain";
    char* argv[] = {program.data(), file.data(), mode.data(), nullptr};
    pid_t child = 0;
    const int started = posix_spawn(&child, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::string said;
    char piece[64];
    for (ssize_t n = 0; started == 0 && (n = ::read(pipeEnds[0], piece, sizeof piece)) > 0;)
        said.append(piece, static_cast<std::size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    if (started != 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    char* end = nullptr;
    const double seconds = std::strtod(said.c_str(), &end);
    return end == said.c_str() ? -1 : seconds;
}

// The load of a one-shot program (the time shown: a freshly started program, the heap readied as
// the host readies it), interleaved in every iteration with the same program on the heap as it
// comes (plain_over_prepared), with the load in a child forked from this program (forked_GBps)
// and with a memcpy of the record's bytes into a buffer that exists (over_memcpy). The record is
// made and written before the programs start, so a program only maps it and loads it.
void BM_SerializeLoadInNewProcess(benchmark::State& state, BenchEventShape shape)
{
    std::vector<BYTE> record;
    {
        CBrindleExtension source;
        fillEvents(source, static_cast<int>(state.range(0)), shape);
        record = saved(source);
    }
    ::malloc_trim(0);
    const std::string path =
        (ScratchFolder() / ("record-" + std::string(BenchEventShapeName(shape)) + "-" + std::to_string(state.range(0)))).string();
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
        if (!out.flush()) {
            state.SkipWithError("the record file cannot be written");
            return;
        }
    }
    std::vector<BYTE> copy(record);
    double prepared = 0, plain = 0, forked = 0, copying = 0;
    for (auto _ : state) {
        const double readied = loadInNewProgram(path, true);
        const double asItComes = loadInNewProgram(path, false);
        const double inChild = loadInForkedChild(record, true);
        if (readied < 0 || asItComes < 0 || inChild < 0) {
            state.SkipWithError("the loading program failed");
            return;
        }
        // The fork left the parent's pages to be copied on writing: the first copy takes those
        // faults, the second is the reference.
        std::memcpy(copy.data(), record.data(), record.size());
        benchmark::ClobberMemory();
        const auto start = std::chrono::steady_clock::now();
        std::memcpy(copy.data(), record.data(), record.size());
        benchmark::ClobberMemory();
        copying += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        prepared += readied;
        plain += asItComes;
        forked += inChild;
        state.SetIterationTime(readied);
    }
    std::filesystem::remove(path);
    const double bytes = static_cast<double>(record.size()) * static_cast<double>(state.iterations());
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * record.size()));
    state.counters["plain_over_prepared"] = plain / prepared;
    state.counters["plain_GBps"] = bytes / plain / 1e9;
    state.counters["forked_GBps"] = bytes / forked / 1e9;
    state.counters["GBps"] = bytes / prepared / 1e9;
    state.counters["over_memcpy"] = prepared / copying;
}

// Loading a record whose breakpoint map holds n pairs (a project edited at many breakpoints).
// What holding the loaded list costs without reading anything: as many strings of the same texts,
// each copied from memory into a block of its own, in a list sized once, and freed again, as a
// load into a new object and that object's end do. The texts lie in one block apart from the heap,
// and the heap is handed back after every round, so the strings take fresh memory from the system
// each round, as the load's do and as the one load of a process does.
void BM_TheLoadedEventsAlone(benchmark::State& state, BenchEventShape shape)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<BYTE> record;
    std::u16string units;
    std::vector<std::size_t> lengths;
    {
        CBrindleExtension source;
        fillEvents(source, n, shape);
        record = saved(source);
        for (int i = 0; i < n; ++i) {
            units += source.m_arrEvents[i].GetString();
            lengths.push_back(static_cast<std::size_t>(source.m_arrEvents[i].GetLength()));
        }
    }
    for (auto _ : state) {
        {
            std::vector<CString> strings;
            strings.reserve(lengths.size());
            AdviseLargeBuffer(strings.data(), strings.capacity() * sizeof(CString));
            const char16_t* text = units.data();
            for (const std::size_t length : lengths) {
                strings.emplace_back(std::u16string_view(text, length));
                text += length;
            }
            benchmark::DoNotOptimize(strings.data());
        }
        ::malloc_trim(0);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * record.size()));
}

void BM_SerializeLoadBreakpointPairs(benchmark::State& state)
{
    std::vector<BYTE> record;
    {
        CBrindleExtension source;
        CString key;
        for (std::int64_t i = 0; i < state.range(0); ++i) {
            key.Format(u"%d", static_cast<int>(i));
            source.m_mapBreakpointData.SetAt(key, u"12");
        }
        record = saved(source);
    }
    loadRepeatedly(state, record);
}

void eventCounts(benchmark::internal::Benchmark* b)
{
    b->RangeMultiplier(10)->Range(1000, 1000000)->ArgName("events")->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

// The loads time themselves (the memcpy beside each, the child process around it are not theirs).
void loadCounts(benchmark::internal::Benchmark* b)
{
    eventCounts(b);
    b->UseManualTime();
}

// Every benchmark of the list twice, as NAME/short and NAME/realistic.
template <typename Bench>
void bothShapes(const char* name, Bench bench, void (*apply)(benchmark::internal::Benchmark*))
{
    for (const BenchEventShape shape : {BenchEventShape::Short, BenchEventShape::Realistic}) {
        const std::string full = std::string(name) + "/" + std::string(BenchEventShapeName(shape));
        benchmark::RegisterBenchmark(full.c_str(), bench, shape)->Apply(apply);
    }
}

const bool g_registered = [] {
    bothShapes("BM_SerializeSave", BM_SerializeSave, eventCounts);
    bothShapes("BM_SerializeSaveIntoExistingMemory", BM_SerializeSaveIntoExistingMemory, eventCounts);
    bothShapes("BM_SerializeLoad", BM_SerializeLoad, loadCounts);
    bothShapes("BM_SerializeLoadInNewProcess", BM_SerializeLoadInNewProcess, loadCounts);
    bothShapes("BM_TheLoadedEventsAlone", BM_TheLoadedEventsAlone, eventCounts);
    bothShapes("BM_MemcpyOfTheRecordBytes", BM_MemcpyOfTheRecordBytes, eventCounts);
    return true;
}();

}  // namespace

BENCHMARK(BM_SerializeLoadBreakpointPairs)->RangeMultiplier(8)->Range(1000, 320000)->ArgName("pairs")->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

int main(int argc, char** argv)
{
    return RunBenchmarksThenRemoveScratchFolder(argc, argv);
}
