// Saving and loading the settings record with a growing internal event list.

#include "core/BrindleExtension.h"
#include "platform/archive/CArchive.h"
#include "platform/archive/CFile.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// An object whose list holds n events of the usual shape.
void fillEvents(CBrindleExtension& o, int n)
{
    o.m_arrEvents.RemoveAll();
    o.m_arrEvents.Reserve(n);
    CString event;
    for (int i = 0; i < n; ++i) {
        event.Format(u"Event %d|2024-%02d-%02d|9:30 AM|2024-01-01|11:00 AM|#%06X||A short description of event %d",
                     i, i % 12 + 1, i % 28 + 1, i & 0xFFFFFF, i);
        o.m_arrEvents.Add(event);
    }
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

void BM_SerializeSave(benchmark::State& state)
{
    CBrindleExtension o;
    fillEvents(o, static_cast<int>(state.range(0)));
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

void BM_SerializeLoad(benchmark::State& state)
{
    std::vector<BYTE> record;
    {
        CBrindleExtension source;
        fillEvents(source, static_cast<int>(state.range(0)));
        record = saved(source);
    }
    for (auto _ : state) {
        CBrindleExtension target;
        CMemFile file(record);
        CArchive ar(&file, CArchive::load);
        target.Serialize(ar);
        benchmark::DoNotOptimize(target.m_arrEvents.GetSize());
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * record.size()));
}

}  // namespace

BENCHMARK(BM_SerializeSave)->RangeMultiplier(10)->Range(100, 1000000)->ArgName("events")->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_SerializeLoad)->RangeMultiplier(10)->Range(100, 1000000)->ArgName("events")->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

