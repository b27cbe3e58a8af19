// Cost of the page texts: the script block with 10^3 to 10^6 events of the internal list and the
// stylesheet. memcpy of as many bytes as the script block holds is the reference for what the
// generator costs beyond moving its output.
#include "core/BrindleExtension.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

const char16_t* const kEvent =
    u"SECOND EVENT|2023-02-12|2:30 PM|2023-02-01|4:00 PM|#FF0000|https://example.invalid/event|Lorem ipsum dolsit "
    u"amet, consectetur adipiscing elit, sed do eiusmod tempor incididunt ut labore et dolore magna aliqua.";

CBrindleExtension& objectWithEvents(int count)
{
    static std::map<int, CBrindleExtension> objects;
    auto [it, added] = objects.try_emplace(count);
    if (added) {
        it->second.m_arrEvents.RemoveAll();
        it->second.m_arrEvents.Reserve(count);
        for (int i = 0; i < count; ++i)
            it->second.m_arrEvents.Add(kEvent);
    }
    return it->second;
}

std::size_t bytesOf(const CString& text)
{
    return static_cast<std::size_t>(text.GetLength()) * sizeof(char16_t);
}

// 10^3 to 10^6 events; the median of three calls at each size.
void eventCounts(benchmark::internal::Benchmark* b)
{
    b->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
    b->Repetitions(3)->ReportAggregatesOnly(true);
}

void BM_GetHeaderHtml(benchmark::State& state)
{
    CBrindleExtension& object = objectWithEvents(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const CString script = object.GetHeaderHtml();
        bytes = bytesOf(script);
        benchmark::DoNotOptimize(script.GetString());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
    state.SetComplexityN(state.range(0));
    state.counters["output_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_GetHeaderHtml)->Apply(eventCounts);

// The reference line: memcpy of as many bytes as the script block of the same number of events
// holds, into a buffer that already exists, so neither allocation nor page faults are in it.
void BM_MemcpyOfTheScriptBytes(benchmark::State& state)
{
    const std::u16string source = objectWithEvents(static_cast<int>(state.range(0))).GetHeaderHtml().str();
    std::vector<char16_t> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size() * sizeof(char16_t));
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(source.size() * sizeof(char16_t) * state.iterations()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MemcpyOfTheScriptBytes)->Apply(eventCounts);

void BM_GetCSS(benchmark::State& state)
{
    CBrindleExtension object;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const CString css = object.GetCSS();
        bytes = bytesOf(css);
        benchmark::DoNotOptimize(css.GetString());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes * state.iterations()));
}
BENCHMARK(BM_GetCSS)->Unit(benchmark::kMicrosecond);

}  // namespace
