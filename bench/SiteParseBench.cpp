// Parsing the host's site text into the site-structure tree, up to a 10 MB text, beside Python's
// ElementTree (its C parser) on the same text in the same run.

#include "core/SiteStructure.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

// A site text of about the given size in UTF-16 units: folders of twenty pages each, with a
// declaration, a comment per folder and attributes as the host writes them.
CString siteText(std::int64_t units)
{
    CString text(u"<?xml version=\"1.0\" encoding=\"utf-16\"?>\r\n<site name=\"Bench\">\r\n");
    text.Preallocate(static_cast<int>(units + 4096));
    CString line;
    for (int folder = 0; text.GetLength() < units; ++folder) {
        line.Format(u"<!-- folder %d -->\r\n<folder name=\"Folder %d\">\r\n", folder, folder);
        text += line;
        for (int page = 0; page < 20; ++page) {
            line.Format(u"   <page name=\"Page %d-%d\" url=\"folder%d/page%d.html\" title=\"Page %d of folder %d\"/>\r\n",
                        folder, page, folder, page, page, folder);
            text += line;
        }
        text += u"</folder>\r\n";
    }
    return text + u"</site>\r\n";
}

void setCounters(benchmark::State& state, const CString& text)
{
    state.SetComplexityN(text.GetLength());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * text.GetLength() * 2);
}

// Parsing again into a tree that holds the previous text's nodes: they are freed inside Parse.
void BM_SiteStructureParse(benchmark::State& state)
{
    const CString text = siteText(state.range(0));
    CSiteStructure site;
    for (auto _ : state) {
        site.Parse(text);
        benchmark::DoNotOptimize(site.m_root.m_children.GetCount());
    }
    setCounters(state, text);
}

// The first parse into a new, empty tree; the tree is made and destroyed outside the timing.
void BM_SiteStructureParseFirst(benchmark::State& state)
{
    const CString text = siteText(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto site = std::make_unique<CSiteStructure>();
        state.ResumeTiming();
        site->Parse(text);
        benchmark::DoNotOptimize(site->m_root.m_children.GetCount());
        state.PauseTiming();
        site.reset();
        state.ResumeTiming();
    }
    setCounters(state, text);
}

// ElementTree on the same text as UTF-8 (the declaration says so), timed inside Python: the
// median of five parses, the first time into no tree and again replacing the previous tree. The
// script prints both medians.
constexpr const char* kElementTree = R"(
import sys, time, xml.etree.ElementTree as ET
data = open(sys.argv[1], 'rb').read()
first, again = [], []
for _ in range(5):
    t = time.perf_counter(); root = ET.fromstring(data); first.append(time.perf_counter() - t)
    del root
root = ET.fromstring(data)
for _ in range(5):
    t = time.perf_counter(); root = ET.fromstring(data); again.append(time.perf_counter() - t)
print(sorted(first)[2], sorted(again)[2])
)";

struct ElementTreeTimes {
    double first = -1;
    double again = -1;
};

// The site text of the given size in a temporary file as UTF-8, for Python.
class ElementTreeInput {
public:
    explicit ElementTreeInput(std::int64_t units)
    {
        CString text = siteText(units);
        text.Replace(u"encoding=\"utf-16\"", u"encoding=\"utf-8\"");
        const int fd = mkstemp(m_path);
        if (fd < 0)
            return;
        close(fd);
        std::ofstream(m_path, std::ios::binary) << text.ToUtf8();
        m_made = true;
    }
    ElementTreeInput(const ElementTreeInput&) = delete;
    ElementTreeInput& operator=(const ElementTreeInput&) = delete;
    ~ElementTreeInput()
    {
        if (m_made)
            unlink(m_path);
    }

    // Both medians, or negative times when python3 with ElementTree did not run.
    ElementTreeTimes Run() const
    {
        ElementTreeTimes times;
        if (!m_made)
            return times;
        setenv("DOCKET_ELEMENTTREE", kElementTree, 1);
        const std::string command = std::string("python3 -c \"$DOCKET_ELEMENTTREE\" ") + m_path;
        if (FILE* python = popen(command.c_str(), "r")) {
            if (std::fscanf(python, "%lf %lf", &times.first, &times.again) != 2)
                times = {};
            pclose(python);
        }
        return times;
    }

private:
    char m_path[32] = "/tmp/docket-site-XXXXXX";
    bool m_made = false;
};

void elementTree(benchmark::State& state, bool again)
{
    const ElementTreeInput input(state.range(0));
    for (auto _ : state) {
        const ElementTreeTimes times = input.Run();
        const double seconds = again ? times.again : times.first;
        if (seconds <= 0) {
            state.SkipWithError("python3 with ElementTree did not run");
            break;
        }
        state.SetIterationTime(seconds);
    }
    setCounters(state, siteText(state.range(0)));
}

double median(std::vector<double> seconds)
{
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

// Parse beside ElementTree in the same iteration, each the median of five parses, the first time
// into a new tree and again into the tree of the same text: ElementTree's time over Parse's (above
// 1 when Parse is faster), the median over the iterations. The time shown is Parse's, again.
void BM_SiteStructureParseBesideElementTree(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const CString text = siteText(state.range(0));
    const ElementTreeInput input(state.range(0));
    std::vector<double> overFirst;
    std::vector<double> overAgain;
    for (auto _ : state) {
        const ElementTreeTimes reference = input.Run();
        if (reference.first <= 0 || reference.again <= 0) {
            state.SkipWithError("python3 with ElementTree did not run");
            break;
        }
        std::vector<double> first;
        for (int i = 0; i < 5; ++i) {
            auto site = std::make_unique<CSiteStructure>();
            const Clock::time_point start = Clock::now();
            site->Parse(text);
            first.push_back(std::chrono::duration<double>(Clock::now() - start).count());
            benchmark::DoNotOptimize(site->m_root.m_children.GetCount());
        }
        std::vector<double> again;
        CSiteStructure site;
        site.Parse(text);
        for (int i = 0; i < 5; ++i) {
            const Clock::time_point start = Clock::now();
            site.Parse(text);
            again.push_back(std::chrono::duration<double>(Clock::now() - start).count());
            benchmark::DoNotOptimize(site.m_root.m_children.GetCount());
        }
        overFirst.push_back(reference.first / median(first));
        overAgain.push_back(reference.again / median(again));
        state.SetIterationTime(median(again));
    }
    if (overFirst.empty())
        return;
    state.counters["elementtree_over_first"] = median(overFirst);
    state.counters["elementtree_over_again"] = median(overAgain);
    setCounters(state, text);
}

// One tag with n attributes: the node's attribute map grows with them.
void BM_SiteTagWithManyAttributes(benchmark::State& state)
{
    CString text(u"<site><page");
    CString attribute;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
        attribute.Format(u" a%d=\"%d\"", static_cast<int>(i), static_cast<int>(i));
        text += attribute;
    }
    text += u"/></site>";
    CSiteStructure site;
    for (auto _ : state) {
        site.Parse(text);
        benchmark::DoNotOptimize(site.m_root.m_children.GetCount());
    }
    setCounters(state, text);
}

void BM_ElementTreeParse(benchmark::State& state) { elementTree(state, true); }
void BM_ElementTreeParseFirst(benchmark::State& state) { elementTree(state, false); }

}  // namespace

// Sizes in characters (UTF-16 units); the largest text has ten million.
BENCHMARK(BM_SiteStructureParse)
    ->RangeMultiplier(8)
    ->ArgName("chars")
    ->Range(16 << 10, 10 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_SiteStructureParseFirst)
    ->RangeMultiplier(8)
    ->ArgName("chars")
    ->Range(16 << 10, 10 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_SiteTagWithManyAttributes)
    ->RangeMultiplier(8)
    ->ArgName("attributes")
    ->Range(1000, 200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_ElementTreeParse)->Arg(10 << 20)->ArgName("chars")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ElementTreeParseFirst)->Arg(10 << 20)->ArgName("chars")->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SiteStructureParseBesideElementTree)
    ->Arg(1 << 17)
    ->Arg(1 << 20)
    ->Arg(10 << 20)
    ->ArgName("chars")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
