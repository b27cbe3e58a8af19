// ReadCsvFile on large files, ANSI and UTF-16, beside the iconv program decoding the same file.
// The files are written once per size into a scratch folder (DOCKET_BENCH_DIR, else the temporary
// folder) and stay in the page cache, so both sides read from memory.

#include "sources/CsvFileReader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>

extern char** environ;

namespace {

enum class Encoding { Ansi, Utf16 };

std::filesystem::path benchFolder()
{
    static const std::filesystem::path folder = [] {
        const char* chosen = std::getenv("DOCKET_BENCH_DIR");
        std::filesystem::path base = chosen ? chosen : std::filesystem::temp_directory_path().string();
        std::string pattern = (base / "docket-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return std::filesystem::path(pattern);
    }();
    return folder;
}

// One event line in Windows-1252, with a few characters outside ASCII.
std::string ansiLine(int n)
{
    char line[160];
    std::snprintf(line, sizeof line, "  Caf\xE9 concert %d;2024-%02d-%02d;8:00 PM;;10:30 PM;#FF0000;https://example.org/e/%d;Entr\xE9" "e libre \x80 5\r\n",
                  n, n % 12 + 1, n % 28 + 1, n);
    return line;
}

// A file of about megabytes MB; the UTF-16 file holds the same text, so it has half the lines.
const std::filesystem::path& fileOf(Encoding encoding, int megabytes)
{
    static std::map<std::pair<Encoding, int>, std::filesystem::path> files;
    auto& path = files[{encoding, megabytes}];
    if (!path.empty())
        return path;
    path = benchFolder() / (std::to_string(megabytes) + (encoding == Encoding::Ansi ? "-ansi.csv" : "-utf16.csv"));
    std::ofstream out(path, std::ios::binary);
    const std::size_t target = static_cast<std::size_t>(megabytes) << 20;
    std::size_t written = 0;
    if (encoding == Encoding::Utf16) {
        out.write("\xFF\xFE", 2);
        written = 2;
    }
    std::string block;
    for (int n = 0; written < target; ++n) {
        const std::string line = ansiLine(n);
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
        if (block.size() >= (1u << 20) || written + block.size() >= target) {
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
            written += block.size();
            block.clear();
        }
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

// The iconv program converting the same file, its output thrown away.
void BM_IconvProgram(benchmark::State& state, Encoding encoding)
{
    const std::filesystem::path& path = fileOf(encoding, static_cast<int>(state.range(0)));
    const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
    std::string from = encoding == Encoding::Ansi ? "WINDOWS-1252" : "UTF-16";
    std::string to = encoding == Encoding::Ansi ? "UTF-16LE" : "UTF-8";
    std::string file = path.string();
    std::string output = "/dev/null";
    std::string program = "iconv";
    std::string f = "-f", t = "-t", o = "-o";
    char* argv[] = {program.data(), f.data(), from.data(), t.data(), to.data(), o.data(), output.data(), file.data(), nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        if (::posix_spawnp(&pid, "iconv", nullptr, nullptr, argv, environ) != 0) {
            state.SkipWithError("iconv cannot be started");
            break;
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            state.SkipWithError("iconv failed");
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(25)->Arg(50)->Arg(100)->Arg(200)->ArgName("MB");
    // The machine is shared: the median of five runs resists a busy moment better than a mean.
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
    b->ReportAggregatesOnly(true);
}

}  // namespace

BENCHMARK_CAPTURE(BM_ReadCsvFile, ansi, Encoding::Ansi)->Apply(sizes);
BENCHMARK_CAPTURE(BM_IconvProgram, ansi, Encoding::Ansi)->Apply(sizes);
BENCHMARK_CAPTURE(BM_ReadCsvFile, utf16, Encoding::Utf16)->Apply(sizes);
BENCHMARK_CAPTURE(BM_IconvProgram, utf16, Encoding::Utf16)->Apply(sizes);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(benchFolder(), ignored);
    return 0;
}
