// ReadCsvFile on large files, ANSI and UTF-16, beside the iconv program decoding the same file,
// with the reader's peak memory against the file's size, and its cost from 10^3 to 10^6 lines.
// The files are written once per size into a scratch folder (DOCKET_BENCH_DIR, else the temporary
// folder) and stay in the page cache, so both sides read from memory.

#include "sources/CsvFileReader.h"

#include "ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

enum class Encoding { Ansi, Utf16 };


// One event line in Windows-1252, with a few characters outside ASCII.
std::string ansiLine(int n)
{
    char line[160];
    std::snprintf(line, sizeof line, "  Caf\xE9 concert %d;2024-%02d-%02d;8:00 PM;;10:30 PM;#FF0000;https://example.org/e/%d;Entr\xE9" "e libre \x80 5\r\n",
                  n, n % 12 + 1, n % 28 + 1, n);
    return line;
}

// Writes lines of the file's encoding until the file holds at least targetBytes bytes or
// targetLines lines, whichever comes first.
void writeFile(const std::filesystem::path& path, Encoding encoding, std::size_t targetBytes, std::size_t targetLines)
{
    std::ofstream out(path, std::ios::binary);
    std::size_t written = 0;
    if (encoding == Encoding::Utf16) {
        out.write("\xFF\xFE", 2);
        written = 2;
    }
    std::string block;
    for (std::size_t n = 0; written + block.size() < targetBytes && n < targetLines; ++n) {
        const std::string line = ansiLine(static_cast<int>(n));
        if (encoding == Encoding::Ansi) {
            block += line;
        } else {
            // Windows-1252 to UTF-16LE for the few characters the line uses.
            for (const unsigned char ch : line) {
                const char16_t unit = ch == 0x80 ? u'\u20AC' : ch;
                block += static_cast<char>(unit & 0xFF);
                block += static_cast<char>(unit >> 8);
            }
        }
        if (block.size() >= (1u << 20)) {
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
            written += block.size();
            block.clear();
        }
    }
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
}

// A file of about megabytes MB; the UTF-16 file holds the same text, so it has half the lines.
const std::filesystem::path& fileOf(Encoding encoding, int megabytes)
{
    static std::map<std::pair<Encoding, int>, std::filesystem::path> files;
    auto& path = files[{encoding, megabytes}];
    if (path.empty()) {
        path = ScratchFolder() / (std::to_string(megabytes) + (encoding == Encoding::Ansi ? "-ansi.csv" : "-utf16.csv"));
        writeFile(path, encoding, static_cast<std::size_t>(megabytes) << 20, SIZE_MAX);
    }
    return path;
}

// An ANSI file of exactly count lines.
const std::filesystem::path& fileOfLines(std::size_t count)
{
    static std::map<std::size_t, std::filesystem::path> files;
    auto& path = files[count];
    if (path.empty()) {
        path = ScratchFolder() / (std::to_string(count) + "-lines.csv");
        writeFile(path, Encoding::Ansi, SIZE_MAX, count);
    }
    return path;
}

void BM_ReadCsvFile(benchmark::State& state, Encoding encoding)
{
    const std::filesystem::path& path = fileOf(encoding, static_cast<int>(state.range(0)));
    const CString name = CString::FromUtf8(path.string());
    const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
    for (auto _ : state) {
        CStringArray lines;
        if (ReadCsvFile(name, lines) != 1)
            state.SkipWithError("the file could not be read");
        benchmark::DoNotOptimize(lines.GetSize());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

// The iconv program converting the file, its output thrown away; false when it failed.
bool runIconv(Encoding encoding, const std::filesystem::path& path)
{
    std::string from = encoding == Encoding::Ansi ? "WINDOWS-1252" : "UTF-16";
    std::string to = encoding == Encoding::Ansi ? "UTF-16LE" : "UTF-8";
    std::string file = path.string();
    std::string output = "/dev/null";
    std::string program = "iconv";
    std::string f = "-f", t = "-t", o = "-o";
    char* argv[] = {program.data(), f.data(), from.data(), t.data(), to.data(), o.data(), output.data(), file.data(), nullptr};
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "iconv", nullptr, nullptr, argv, environ) != 0)
        return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_IconvProgram(benchmark::State& state, Encoding encoding)
{
    const std::filesystem::path& path = fileOf(encoding, static_cast<int>(state.range(0)));
    const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
    for (auto _ : state) {
        if (!runIconv(encoding, path)) {
            state.SkipWithError("iconv failed");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

// What a child process measured: its wall-clock time from fork to exit, its peak resident size
// and its resident size before it began.
struct ChildRun {
    bool ok = false;
    double seconds = 0;
    double peakBytes = 0;
    double startBytes = 0;
};

// Runs work (true for success) in a child process of its own, which ends without freeing anything.
template <class Work>
ChildRun runInChild(const Work& work)
{
    using Clock = std::chrono::steady_clock;
    ChildRun run;
    int report[2];
    if (::pipe(report) != 0)
        return run;
    const Clock::time_point start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        rusage before {};
        ::getrusage(RUSAGE_SELF, &before);
        const long startKilobytes = before.ru_maxrss;
        const bool ok = work();
        [[maybe_unused]] const ssize_t written = ::write(report[1], &startKilobytes, sizeof startKilobytes);
        ::_exit(ok ? 0 : 1);
    }
    ::close(report[1]);
    int status = 0;
    rusage usage {};
    ::wait4(child, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    long startKilobytes = 0;
    const bool reported = ::read(report[0], &startKilobytes, sizeof startKilobytes) == static_cast<ssize_t>(sizeof startKilobytes);
    ::close(report[0]);
    run.ok = reported && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.peakBytes = usage.ru_maxrss * 1024.0;
    run.startBytes = startKilobytes * 1024.0;
    return run;
}

// The lines of the ANSI file as ReadCsvFile makes them (one CString each, of the same lengths),
// made without reading anything: what holding the result alone costs.
bool makeTheLinesAlone(int megabytes)
{
    const std::size_t target = static_cast<std::size_t>(megabytes) << 20;
    // A line holds n twice; the rest of it is the same for every n.
    const std::size_t fixed = ansiLine(0).size() - 2;
    CStringArray lines;
    std::size_t bytes = 0;
    for (int n = 0; bytes < target; ++n) {
        const std::size_t length = fixed + 2 * std::to_string(n).size();
        bytes += length;
        // Less the two leading blanks and the CR LF that the reader trims.
        lines.SetSize(n + 1);
        lines.ElementAt(n) = CString(std::u16string(length - 4, u'x'));
    }
    benchmark::DoNotOptimize(lines.GetSize());
    return true;
}

// ReadCsvFile in a child process of its own (the time shown), beside iconv on the same file and
// beside making the same lines without reading, in the same iteration: the ratios of their times (iconv's time over
// the reader's is above 1 when the reader is faster), and the child's peak resident memory
// (getrusage) against the size of the file. The child ends without freeing the lines, so its peak
// is what reading holds at its end, the process itself included (start_MB).
void BM_ReadCsvFileBesideIconv(benchmark::State& state, Encoding encoding)
{
    using Clock = std::chrono::steady_clock;
    const int megabytes = static_cast<int>(state.range(0));
    const std::filesystem::path& path = fileOf(encoding, megabytes);
    const CString name = CString::FromUtf8(path.string());
    const double bytes = static_cast<double>(std::filesystem::file_size(path));
    double readSeconds = 0;
    double iconvSeconds = 0;
    double aloneSeconds = 0;
    double peakBytes = 0;
    double startBytes = 0;
    for (auto _ : state) {
        const Clock::time_point iconvStart = Clock::now();
        if (!runIconv(encoding, path)) {
            state.SkipWithError("iconv failed");
            break;
        }
        iconvSeconds += std::chrono::duration<double>(Clock::now() - iconvStart).count();

        const ChildRun read = runInChild([&] {
            CStringArray lines;
            return ReadCsvFile(name, lines) == 1;
        });
        const ChildRun alone = runInChild([&] { return makeTheLinesAlone(megabytes); });
        if (!read.ok || !alone.ok) {
            state.SkipWithError("the file could not be read");
            break;
        }
        readSeconds += read.seconds;
        aloneSeconds += alone.seconds;
        state.SetIterationTime(read.seconds);
        peakBytes = std::max(peakBytes, read.peakBytes);
        startBytes = std::max(startBytes, read.startBytes);
    }
    state.counters["iconv_over_reader"] = iconvSeconds / readSeconds;
    state.counters["lines_alone_over_reader"] = aloneSeconds / readSeconds;
    state.counters["peak_over_file"] = peakBytes / bytes;
    state.counters["peak_MB"] = peakBytes / (1 << 20);
    state.counters["start_MB"] = startBytes / (1 << 20);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// The cost per line from 10^3 to 10^6 lines of the ANSI file.
void BM_ReadCsvFileLines(benchmark::State& state)
{
    const std::size_t count = static_cast<std::size_t>(state.range(0));
    const std::filesystem::path& path = fileOfLines(count);
    const CString name = CString::FromUtf8(path.string());
    for (auto _ : state) {
        CStringArray lines;
        if (ReadCsvFile(name, lines) != 1 || static_cast<std::size_t>(lines.GetSize()) != count)
            state.SkipWithError("the file did not give its lines");
        benchmark::DoNotOptimize(lines.GetSize());
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(25)->Arg(50)->Arg(100)->Arg(200)->ArgName("MB");
    // The machine is shared: the median of five runs resists a busy moment better than a mean.
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
    b->ReportAggregatesOnly(true);
}

}  // namespace

// The peak is measured first, while the benchmark process itself is still small.
BENCHMARK_CAPTURE(BM_ReadCsvFileBesideIconv, ansi, Encoding::Ansi)
    ->Arg(200)->ArgName("MB")->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadCsvFileLines)
    ->RangeMultiplier(10)->Range(1000, 1000000)->ArgName("lines")->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BM_ReadCsvFile, ansi, Encoding::Ansi)->Apply(sizes);
BENCHMARK_CAPTURE(BM_IconvProgram, ansi, Encoding::Ansi)->Apply(sizes);
BENCHMARK_CAPTURE(BM_ReadCsvFile, utf16, Encoding::Utf16)->Apply(sizes);
BENCHMARK_CAPTURE(BM_IconvProgram, utf16, Encoding::Utf16)->Apply(sizes);

int main(int argc, char** argv)
{
    return RunBenchmarksThenRemoveScratchFolder(argc, argv);
}
