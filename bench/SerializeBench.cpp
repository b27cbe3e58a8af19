// Saving and loading the settings record with a growing internal event list, beside a memcpy of
// the record's bytes into a buffer that already exists and, for the load, beside making the loaded
// strings alone.

#include "core/BrindleExtension.h"
#include "platform/archive/CArchive.h"
#include "platform/archive/CFile.h"
#include "platform/base/LargeBuffer.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <malloc.h>
#include <string>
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

// The same record saved again into a memory file that already holds one: no memory is taken
// from the system, so the figure is the archive's own work.
void BM_SerializeSaveIntoExistingMemory(benchmark::State& state)
{
    CBrindleExtension o;
    fillEvents(o, static_cast<int>(state.range(0)));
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
void BM_MemcpyOfTheRecordBytes(benchmark::State& state)
{
    CBrindleExtension o;
    fillEvents(o, static_cast<int>(state.range(0)));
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

// Loads record into a fresh object at every iteration; state.range(0) counts its items.
void loadRepeatedly(benchmark::State& state, const std::vector<BYTE>& record)
{
    CMemFile file(record);
    for (auto _ : state) {
        CBrindleExtension target;
        file.Seek(0, CFile::begin);
        CArchive ar(&file, CArchive::load);
        target.Serialize(ar);
        benchmark::DoNotOptimize(&target);
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * record.size()));
}

void BM_SerializeLoad(benchmark::State& state)
{
    std::vector<BYTE> record;
    {
        CBrindleExtension source;
        fillEvents(source, static_cast<int>(state.range(0)));
        record = saved(source);
    }
    loadRepeatedly(state, record);
}

// Loading a record whose breakpoint map holds n pairs (a project edited at many breakpoints).
// What holding the loaded list costs without reading anything: as many strings of the same texts,
// each copied from memory into a block of its own, in a list sized once, and freed again, as a
// load into a new object and that object's end do. The texts lie in one block apart from the heap,
// and the heap is handed back after every round, so the strings take fresh memory from the system
// each round, as the load's do and as the one load of a process does.
void BM_TheLoadedEventsAlone(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<BYTE> record;
    std::u16string units;
    std::vector<std::size_t> lengths;
    {
        CBrindleExtension source;
        fillEvents(source, n);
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

}  // namespace

BENCHMARK(BM_SerializeSave)->RangeMultiplier(10)->Range(1000, 1000000)->ArgName("events")->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_SerializeSaveIntoExistingMemory)->RangeMultiplier(10)->Range(1000, 1000000)->ArgName("events")->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_SerializeLoad)->RangeMultiplier(10)->Range(1000, 1000000)->ArgName("events")->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_TheLoadedEventsAlone)->RangeMultiplier(10)->Range(1000, 1000000)->ArgName("events")->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_MemcpyOfTheRecordBytes)->RangeMultiplier(10)->Range(1000, 1000000)->ArgName("events")->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_SerializeLoadBreakpointPairs)->RangeMultiplier(8)->Range(1000, 320000)->ArgName("pairs")->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
