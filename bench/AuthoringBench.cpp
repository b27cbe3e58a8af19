// The authoring tools beside their floors, in the same run: the data checker on a local CSV file
// beside ReadCsvFile alone (the reading publishing does anyway), and the calendar import beside
// libical's parse of the same text (the import's first step); and the import and the export beside
// Python's icalendar with recurring-ical-events doing the same work on the same events.

#include "authoring/CalendarExport.h"
#include "authoring/CalendarImport.h"
#include "authoring/DataChecker.h"
#include "platform/base/CStringArray.h"
#include "sources/CsvFileReader.h"

#include <libical/ical.h>

#include "ScratchFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {


// A file of `lines` events; every tenth has a date in another form, so the checker also writes
// findings.
const std::filesystem::path& csvFile(int lines)
{
    // Keeps one path per size, so the file is written on the first call only and later calls, from
    // either CSV benchmark, reuse it. An empty path marks a size not yet made. References into a
    // std::map stay valid when other sizes are added.
    static std::map<int, std::filesystem::path> files;
    std::filesystem::path& path = files[lines];
    if (!path.empty())
        return path;
    path = ScratchFolder() / (std::to_string(lines) + ".csv");
    // The stream closes when the function returns, so the whole file is on disk before a caller
    // asks for its size.
    std::ofstream out(path, std::ios::binary);
    for (int n = 0; n < lines; ++n) {
        char line[200];
        // For n = 19 this writes 20/08/2024, while the other branch would have written 2024-08-20.
        // Days stop at 28, so every month can hold them.
        if (n % 10 == 9)
            std::snprintf(line, sizeof line, "Concert %d;%02d/%02d/2024;8:00 PM;;10:30 PM;#FF0000;https://example.org/e/%d;Free\r\n",
                          n, n % 28 + 1, n % 12 + 1, n);
        else
            std::snprintf(line, sizeof line, "Concert %d;2024-%02d-%02d;8:00 PM;;10:30 PM;#FF0000;https://example.org/e/%d;Free\r\n",
                          n, n % 12 + 1, n % 28 + 1, n);
        out << line;
    }
    return path;
}

// A calendar of `events` events, each with a time zone, a description and a link.
const std::string& calendarText(int events)
{
    // Built once per size like the CSV files, with an empty string marking a size not yet made.
    static std::map<int, std::string> texts;
    std::string& text = texts[events];
    if (!text.empty())
        return text;
    text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Docket bench//EN\r\n";
    for (int n = 0; n < events; ++n) {
        char event[400];
        // The doubled backslashes leave \, and \; in the text, the iCalendar escapes for a comma
        // and a semicolon. A record longer than the buffer would be cut short and lose its
        // END:VEVENT, so enlarge the buffer when adding properties.
        std::snprintf(event, sizeof event,
                      "BEGIN:VEVENT\r\nUID:%d@bench\r\nDTSTAMP:20240101T000000Z\r\n"
                      "DTSTART;TZID=Europe/Berlin:2024%02d%02dT193000\r\nDTEND;TZID=Europe/Berlin:2024%02d%02dT210000\r\n"
                      "SUMMARY:Concert %d\\, evening\r\nDESCRIPTION:Doors open at seven\\; free entry\r\n"
                      "URL:https://example.org/e/%d\r\nEND:VEVENT\r\n",
                      n, n % 12 + 1, n % 28 + 1, n % 12 + 1, n % 28 + 1, n, n);
        text += event;
    }
    text += "END:VCALENDAR\r\n";
    return text;
}

// The file is made before the loop and stays out of the timing. The array is created inside it, so
// every pass fills an empty one and the cost of destroying the lines is counted.
void BM_ReadCsvFile(benchmark::State& state)
{
    const std::filesystem::path& path = csvFile(static_cast<int>(state.range(0)));
    const CString name = CString::FromUtf8(path.string());
    for (auto _ : state) {
        CStringArray lines;
        ReadCsvFile(name, lines);
        benchmark::DoNotOptimize(lines.GetSize());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
}

// Uses the same file as BM_ReadCsvFile for a given size, so the gap between the two times is what
// checking adds to plain reading.
void BM_CheckLocalCsv(benchmark::State& state)
{
    const std::filesystem::path& path = csvFile(static_cast<int>(state.range(0)));
    SourceSettings settings;
    settings.dataSource = kLocalCsv;
    settings.fileName = path.string();
    settings.separator = ";";
    for (auto _ : state) {
        const std::vector<Finding> findings = CheckEventList(settings);
        benchmark::DoNotOptimize(findings.size());
    }
    // Iterations times file size lets the report show bytes per second, which can be compared
    // across sizes.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
}

void BM_LibicalParse(benchmark::State& state)
{
    const std::string& text = calendarText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        icalcomponent* calendar = icalparser_parse_string(text.c_str());
        benchmark::DoNotOptimize(calendar);
        // The caller owns the parsed tree, so it is freed on each pass; that cost is part of the
        // measured time.
        icalcomponent_free(calendar);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void BM_ImportCalendar(benchmark::State& state)
{
    const std::string& text = calendarText(static_cast<int>(state.range(0)));
    // The window spans all of 2024, and the generated dates run from 1 January to 28 December at
    // most, so no event falls outside it.
    const ImportWindow window{{2024, 1, 1}, {2024, 12, 31}};
    for (auto _ : state) {
        const CalendarImport imported = ImportCalendar(text, window);
        benchmark::DoNotOptimize(imported.events.size());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

// Runs the Python reference (bench/icalendar-reference.py) and gives the seconds its work took,
// as it measured them without its own start, or a negative figure when it failed.
double pythonReference(const std::string& arguments)
{
    const std::string command = std::string(DOCKET_ICALENDAR_REFERENCE) + " " + arguments;
    FILE* out = ::popen(command.c_str(), "r");
    if (!out)
        return -1;
    double seconds = -1;
    long long count = 0;
    if (std::fscanf(out, "%lf %lld", &seconds, &count) != 2)
        seconds = -1;
    return ::pclose(out) == 0 ? seconds : -1;
}

// The import (the time shown) and, after it in every iteration, Python's icalendar reading the same
// file and recurring-ical-events taking the same year's events from it: python_over_import is the
// ratio of the two sums.
void BM_ImportBesidePython(benchmark::State& state)
{
    const std::string& text = calendarText(static_cast<int>(state.range(0)));
    const std::filesystem::path file = ScratchFolder() / ("import-" + std::to_string(state.range(0)) + ".ics");
    std::ofstream(file, std::ios::binary) << text;
    const ImportWindow window{{2024, 1, 1}, {2024, 12, 31}};
    double ours = 0, python = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const CalendarImport imported = ImportCalendar(text, window);
        benchmark::DoNotOptimize(imported.events.size());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double reference = pythonReference("import " + file.string());
        if (reference < 0) {
            state.SkipWithError("the Python reference failed (python3-icalendar, python3-recurring-ical-events)");
            return;
        }
        ours += seconds;
        python += reference;
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.counters["python_over_import"] = python / ours;
}

// The export of as many realistic events (title, times, link, description; the time shown) and
// Python's icalendar writing the same events, interleaved as above: python_over_export.
void BM_ExportBesidePython(benchmark::State& state)
{
    std::vector<SourcedEvent> events(static_cast<std::size_t>(state.range(0)));
    for (std::size_t n = 0; n < events.size(); ++n) {
        char number[16];
        std::snprintf(number, sizeof number, "%06zu", n);
        char day[16];
        std::snprintf(day, sizeof day, "2024-%02zu-%02zu", n % 12 + 1, n % 28 + 1);
        events[n].values = {std::string("Concert ") + number, day, "7:30 PM", day, "9:45 PM", "#1A2B3C",
                            std::string("https://ex.org/") + number,
                            std::string("Doors open half an hour before; tickets at the box office or online. Bring a blanket, "
                                        "the lawn is damp. ") + number};
    }
    double ours = 0, python = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const CalendarExport exported = ExportCalendar(events, "");  // floating times, as Python's are
        bytes = exported.text.size();
        benchmark::DoNotOptimize(exported.text.data());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double reference = pythonReference("export " + std::to_string(state.range(0)));
        if (reference < 0) {
            state.SkipWithError("the Python reference failed (python3-icalendar)");
            return;
        }
        ours += seconds;
        python += reference;
        state.SetIterationTime(seconds);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
    state.counters["python_over_export"] = python / ours;
}

}  // namespace

BENCHMARK(BM_ReadCsvFile)->ArgName("lines")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckLocalCsv)->ArgName("lines")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibicalParse)->ArgName("events")->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportCalendar)->ArgName("events")->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportBesidePython)->ArgName("events")->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ExportBesidePython)->ArgName("events")->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char** argv)
{
    return RunBenchmarksThenRemoveScratchFolder(argc, argv);
}
