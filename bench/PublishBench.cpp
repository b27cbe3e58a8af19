// brindle publish as the author runs it: the program started on a project of 10^3 to 10^6
// internal events, and on a project whose local CSV file holds as many events. The references,
// measured in the same run: writing as many bytes as the page holds into a new file in the same
// folder, plainly and as durably as publishing writes, and the iconv program decoding the CSV file. Peak memory of the publishing process comes
// from the kernel's accounting of the child (ru_maxrss).

#include "core/BrindleExtension.h"
#include "host/Project.h"
#include "platform/archive/CArchive.h"
#include "platform/archive/CFile.h"

#include "ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char16_t* const kEvent =
    u"SECOND EVENT|2023-02-12|2:30 PM|2023-02-01|4:00 PM|#FF0000|https://example.invalid/event|Lorem ipsum dolsit "
    u"amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt ut labore et dolore magna aliqua.";


fs::path programFolder()
{
    return fs::read_symlink("/proc/self/exe").parent_path();
}

std::vector<BYTE> recordOf(CBrindleExtension& object)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
        ar.Close();
    }
    return file.Detach();
}

void saveProject(CBrindleExtension& object, const fs::path& path)
{
    CProject project;
    project.m_objects.push_back({1, recordOf(object)});
    project.Save(path.string());
}

enum class Source { Internal, LocalCsv };

// One event line of the CSV file in Windows-1252, with a few characters outside ASCII.
std::string csvLine(int n)
{
    char line[192];
    std::snprintf(line, sizeof line,
                  "Caf\xE9 concert %d;2024-%02d-%02d;8:00 PM;;10:30 PM;#FF0000;https://example.org/e/%d;"
                  "Entr\xE9" "e libre \x80 5, doors open an hour before, bring a friend\r\n",
                  n, n % 12 + 1, n % 28 + 1, n);
    return line;
}

void makeProject(Source source, int events, const std::string& name, const fs::path& path)
{
    CBrindleExtension object;
    object.m_arrEvents.RemoveAll();
    if (source == Source::Internal) {
        object.m_arrEvents.Reserve(events);
        for (int i = 0; i < events; ++i)
            object.m_arrEvents.Add(kEvent);
    } else {
        const fs::path csv = ScratchFolder() / (name + ".csv");
        std::ofstream out(csv, std::ios::binary);
        std::string block;
        for (int i = 0; i < events; ++i) {
            block += csvLine(i);
            if (block.size() >= (1u << 20) || i == events - 1) {
                out.write(block.data(), static_cast<std::streamsize>(block.size()));
                block.clear();
            }
        }
        object.m_nDataSource = 0;
        object.m_strSeparator = u";";
        object.m_strFileName = CString::FromUtf8(csv.string());
    }
    saveProject(object, path);
}

// The project is made in a child process: a child that the benchmark starts later begins with the
// starter's resident memory counted as its own, and a million events would be in it.
const fs::path& projectOf(Source source, int events)
{
    static std::map<std::pair<Source, int>, fs::path> projects;
    fs::path& path = projects[{source, events}];
    if (!path.empty())
        return path;
    const std::string name = (source == Source::Internal ? "internal-" : "csv-") + std::to_string(events);
    path = ScratchFolder() / (name + ".brx");
    const pid_t pid = ::fork();
    if (pid == 0) {
        makeProject(source, events, name, path);
        std::_Exit(0);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::abort();
    // The new files reach the disk before anything is timed, so their write-back does not share
    // the disk with the pages that the runs write.
    ::sync();
    return path;
}

struct Run {
    bool ok = false;
    long peakKilobytes = 0;
};

// fork, not posix_spawn: a child made by vfork shares the benchmark's memory until it runs the
// program, and the kernel then counts the benchmark's own highest resident size as the child's.
Run runProgram(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        return {};
    if (pid == 0) {
        ::execv(argv[0], argv.data());
        std::_Exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid)
        return {};
    return {WIFEXITED(status) && WEXITSTATUS(status) == 0, usage.ru_maxrss};
}

std::uintmax_t pageBytes(const fs::path& folder)
{
    return fs::file_size(folder / "index.html");
}

void BM_BrindlePublish(benchmark::State& state, Source source)
{
    const int events = static_cast<int>(state.range(0));
    const fs::path& project = projectOf(source, events);
    const fs::path output = ScratchFolder() / ("published-" + project.stem().string());
    Run run;
    for (auto _ : state) {
        run = runProgram({(programFolder() / "brindle").string(), "publish", project.string(), "-o", output.string()});
        if (!run.ok) {
            state.SkipWithError("brindle publish failed");
            return;
        }
    }
    const std::uintmax_t page = pageBytes(output);
    state.SetBytesProcessed(static_cast<int64_t>(page * state.iterations()));
    state.counters["page_MB"] = static_cast<double>(page) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(run.peakKilobytes) * 1024 / 1e6;
    state.counters["peak_per_page"] = static_cast<double>(run.peakKilobytes) * 1024 / static_cast<double>(page);
    if (source == Source::LocalCsv) {
        const std::uintmax_t csv = fs::file_size(ScratchFolder() / ("csv-" + std::to_string(events) + ".csv"));
        state.counters["csv_MB"] = static_cast<double>(csv) / 1e6;
        state.counters["peak_per_csv"] = static_cast<double>(run.peakKilobytes) * 1024 / static_cast<double>(csv);
    }
}

// The write the reference makes: as plain as a program's save (stdio, nothing flushed), or as
// durable as publishing's: flushed to the disk, renamed over the target, the folder flushed.
enum class Write { Plain, Durable };

bool writeFile(const fs::path& target, const std::string& bytes, Write how)
{
    if (how == Write::Plain) {
        std::FILE* file = std::fopen(target.c_str(), "wb");
        const bool written = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        return (file ? std::fclose(file) == 0 : false) && written;
    }
    const fs::path temporary = target.string() + ".new";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    const bool flushed = done == bytes.size() && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !flushed || ::rename(temporary.c_str(), target.c_str()) != 0)
        return false;
    const int folder = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
    if (folder < 0)
        return false;
    const bool folderFlushed = ::fsync(folder) == 0;
    ::close(folder);
    return folderFlushed;
}

// The reference for publishing: a new file in the same folder, written with the page's bytes.
void BM_WriteThePageBytes(benchmark::State& state, Write how)
{
    const int events = static_cast<int>(state.range(0));
    const fs::path published = ScratchFolder() / ("published-internal-" + std::to_string(events));
    if (!fs::exists(published / "index.html")) {
        const fs::path& project = projectOf(Source::Internal, events);
        if (!runProgram({(programFolder() / "brindle").string(), "publish", project.string(), "-o", published.string()}).ok) {
            state.SkipWithError("brindle publish failed");
            return;
        }
    }
    const std::string bytes(pageBytes(published), 'x');
    const fs::path target = published / "copy.html";
    for (auto _ : state) {
        if (!writeFile(target, bytes, how)) {
            state.SkipWithError("the page's bytes could not be written");
            return;
        }
        fs::remove(target);
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes.size() * state.iterations()));
}

// The reference for a CSV project: iconv decoding the same file, its output thrown away.
void BM_IconvOfTheCsvFile(benchmark::State& state)
{
    const int events = static_cast<int>(state.range(0));
    projectOf(Source::LocalCsv, events);
    const fs::path csv = ScratchFolder() / ("csv-" + std::to_string(events) + ".csv");
    for (auto _ : state) {
        if (!runProgram({"/usr/bin/iconv", "-f", "WINDOWS-1252", "-t", "UTF-16LE", "-o", "/dev/null", csv.string()}).ok) {
            state.SkipWithError("iconv failed");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(fs::file_size(csv) * state.iterations()));
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->RangeMultiplier(10)->Range(1000, 1000000)->ArgName("events");
    // The machine is shared: the median of three runs resists a busy moment better than a mean.
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
}

}  // namespace

BENCHMARK_CAPTURE(BM_BrindlePublish, internal, Source::Internal)->Apply(sizes);
BENCHMARK_CAPTURE(BM_WriteThePageBytes, plain, Write::Plain)->Apply(sizes);
BENCHMARK_CAPTURE(BM_WriteThePageBytes, durable, Write::Durable)->Apply(sizes);
BENCHMARK_CAPTURE(BM_BrindlePublish, csv, Source::LocalCsv)->Apply(sizes);
BENCHMARK(BM_IconvOfTheCsvFile)->Apply(sizes);

int main(int argc, char** argv)
{
    return RunBenchmarksThenRemoveScratchFolder(argc, argv);
}
