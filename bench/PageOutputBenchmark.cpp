// Cost of the page texts: the script block with 10^3 to 10^6 events of the internal list, of short
// and of realistic events, and the stylesheet. memcpy of as many bytes as the script block holds,
// into a buffer that exists, is the reference for what the generator costs beyond moving its
// output; it runs after every call, so the ratio is taken side by side.
#include "BenchEvents.h"
#include "core/BrindleExtension.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

CBrindleExtension& objectWithEvents(int count, BenchEventShape shape)
{
    static std::map<std::pair<int, BenchEventShape>, CBrindleExtension> objects;
    auto [it, added] = objects.try_emplace({count, shape});
    if (added) {
        it->second.m_arrEvents.RemoveAll();
        it->second.m_arrEvents.Reserve(count);
        for (int i = 0; i < count; ++i)
            it->second.m_arrEvents.Add(BenchEvent(shape, i));
    }
    return it->second;
}

std::size_t bytesOf(const CString& text)
{
    return static_cast<std::size_t>(text.GetLength()) * sizeof(char16_t);
}

// 10^3 to 10^6 events; the median of three repetitions at each size.
void eventCounts(benchmark::internal::Benchmark* b)
{
    b->RangeMultiplier(10)->Range(1000, 1000000)->ArgName("events")->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
    b->UseManualTime()->Repetitions(3)->ReportAggregatesOnly(true);
}

// GetHeaderHtml (the time shown), each call followed by the memcpy of its bytes: over_memcpy is
// the ratio of the two sums.
void BM_GetHeaderHtml(benchmark::State& state, BenchEventShape shape)
{
    using Clock = std::chrono::steady_clock;
    CBrindleExtension& object = objectWithEvents(static_cast<int>(state.range(0)), shape);
    const std::u16string reference = object.GetHeaderHtml().str();
    std::vector<char16_t> target(reference.size());
    std::memcpy(target.data(), reference.data(), reference.size() * sizeof(char16_t));
    double making = 0, copying = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            const CString script = object.GetHeaderHtml();
            benchmark::DoNotOptimize(script.GetString());
        }
        const auto made = Clock::now();
        std::memcpy(target.data(), reference.data(), reference.size() * sizeof(char16_t));
        benchmark::ClobberMemory();
        const auto copied = Clock::now();
        making += std::chrono::duration<double>(made - start).count();
        copying += std::chrono::duration<double>(copied - made).count();
        state.SetIterationTime(std::chrono::duration<double>(made - start).count());
    }
    state.SetBytesProcessed(static_cast<int64_t>(reference.size() * sizeof(char16_t) * state.iterations()));
    state.SetComplexityN(state.range(0));
    state.counters["output_MB"] = static_cast<double>(reference.size() * sizeof(char16_t)) / 1e6;
    state.counters["over_memcpy"] = making / copying;
}

const bool g_registered = [] {
    for (const BenchEventShape shape : {BenchEventShape::Short, BenchEventShape::Realistic}) {
        const std::string name = "BM_GetHeaderHtml/" + std::string(BenchEventShapeName(shape));
        benchmark::RegisterBenchmark(name.c_str(), BM_GetHeaderHtml, shape)->Apply(eventCounts);
    }
    return true;
}();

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
