// Parsing the host's site text into the site-structure tree, up to a 10 MB text.

#include "core/SiteStructure.h"

#include <benchmark/benchmark.h>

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

void BM_SiteStructureParse(benchmark::State& state)
{
    const CString text = siteText(state.range(0));
    CSiteStructure site;
    for (auto _ : state) {
        site.Parse(text);
        benchmark::DoNotOptimize(site.m_root.m_children.GetCount());
    }
    state.SetComplexityN(text.GetLength());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * text.GetLength() * 2);
}

}  // namespace

// Sizes in characters (UTF-16 units); the largest text has ten million.
BENCHMARK(BM_SiteStructureParse)
    ->RangeMultiplier(8)
    ->ArgName("chars")
    ->Range(16 << 10, 10 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

