/*
 * Exercises the fixed-size allocator by filling its objects with known values and checking later
 * that no other allocation or free has changed them. The tests cover reuse of freed slots, spacing
 * and alignment for several sizes, and objects freed on a thread other than their maker's. Alloc
 * is called on an allocator, but Free is static and takes just the pointer. Each test frees its
 * objects while the allocator they came from still exists.
 */
#include "platform/base/CFixedAlloc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// An object of the test's size that knows which one it is: its id in every word.
struct Tagged {
    static constexpr std::size_t kWords = 5;

    // Alloc hands out raw storage and no constructor runs, so the words hold nothing useful until
    // they are filled here.
    static Tagged* Make(CFixedAlloc& alloc, std::uint64_t id)
    {
        auto* t = static_cast<Tagged*>(alloc.Alloc());
        std::fill(t->words, t->words + kWords, id);
        return t;
    }
    bool Is(std::uint64_t id) const
    {
        // Checks every word and not just the first, so an overlap that damages part of the object
        // is noticed too.
        return std::all_of(words, words + kWords, [id](std::uint64_t w) { return w == id; });
    }

    std::uint64_t words[kWords];
};

// Objects enough for several blocks.
constexpr std::size_t kMany = 3 * CFixedAlloc::kBlockSize / sizeof(Tagged) + 17;

}  // namespace

TEST(CFixedAlloc, LiveObjectsKeepTheirContentWhileOthersComeAndGo)
{
    CFixedAlloc alloc(sizeof(Tagged), alignof(Tagged));
    std::vector<Tagged*> live;
    for (std::uint64_t id = 0; id < kMany; ++id)
        live.push_back(Tagged::Make(alloc, id));
    // Every other one goes, then as many new ones come: none may land on a live one.
    std::vector<Tagged*> kept;
    for (std::size_t i = 0; i < live.size(); ++i) {
        // Odd positions are freed and even ones kept, so kept[i] is the former live[2 * i] and
        // carries the id 2 * i. For example, kept[3] must still hold 6.
        if (i % 2)
            CFixedAlloc::Free(live[i]);
        else
            kept.push_back(live[i]);
    }
    std::vector<Tagged*> later;
    // Ids go on from kMany, so a new object written over a kept one could not pass for it.
    for (std::uint64_t id = kMany; id < 2 * kMany; ++id)
        later.push_back(Tagged::Make(alloc, id));
    for (std::size_t i = 0; i < kept.size(); ++i)
        ASSERT_TRUE(kept[i]->Is(2 * i)) << i;
    for (std::size_t i = 0; i < later.size(); ++i)
        ASSERT_TRUE(later[i]->Is(kMany + i)) << i;

    // All go; the blocks they emptied serve the next objects.
    for (Tagged* t : kept)
        CFixedAlloc::Free(t);
    for (Tagged* t : later)
        CFixedAlloc::Free(t);
    std::vector<Tagged*> again;
    for (std::uint64_t id = 0; id < kMany; ++id)
        again.push_back(Tagged::Make(alloc, id));
    for (std::size_t i = 0; i < again.size(); ++i)
        ASSERT_TRUE(again[i]->Is(i));
    for (Tagged* t : again)
        CFixedAlloc::Free(t);
    CFixedAlloc::Free(nullptr);
}

TEST(CFixedAlloc, ObjectsAreAlignedAndApartAsTheirSizeAsks)
{
    struct Case {
        std::size_t size;
        std::size_t alignment;
    };
    // With size 24 and alignment 16 the size is no multiple of the alignment: objects must then
    // start at least 32 bytes apart, not 24.
    for (const Case c : {Case{24, 8}, Case{24, 16}, Case{1, 1}, Case{200, 64}, Case{96, 8}}) {
        CFixedAlloc alloc(c.size, c.alignment);
        std::vector<char*> objects;
        for (int i = 0; i < 5000; ++i) {
            auto* p = static_cast<char*>(alloc.Alloc());
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % c.alignment, 0u) << c.size << "/" << c.alignment;
            // Writes the object's full size, so neighbours that overlap would spoil each other's
            // bytes.
            std::memset(p, i & 0xFF, c.size);
            objects.push_back(p);
        }
        // A copy is sorted because the content check below needs the order of allocation:
        // objects[i] holds i & 0xFF, so object 300 holds 44. In address order, comparing
        // neighbours is enough to prove that no two objects overlap.
        std::vector<char*> sorted = objects;
        std::sort(sorted.begin(), sorted.end());
        for (std::size_t i = 1; i < sorted.size(); ++i)
            ASSERT_GE(static_cast<std::size_t>(sorted[i] - sorted[i - 1]), c.size) << c.size << "/" << c.alignment;
        for (std::size_t i = 0; i < objects.size(); ++i)
            ASSERT_EQ(objects[i][c.size - 1], static_cast<char>(i & 0xFF));
        for (char* p : objects)
            CFixedAlloc::Free(p);
    }
}

TEST(CFixedAlloc, ObjectsMayBeFreedOnAnotherThreadAndOutliveTheirs)
{
    CFixedAlloc alloc(sizeof(Tagged), alignof(Tagged));
    // Made on threads that end before their objects are freed here.
    std::vector<std::vector<Tagged*>> made(4);
    std::vector<std::thread> makers;
    for (std::size_t t = 0; t < made.size(); ++t) {
        // Each thread appends to its own inner vector and the outer one keeps its size, so the
        // vectors need no lock; the allocator is what the threads share. The ids of thread t start
        // at t * kMany, which keeps the ranges apart.
        makers.emplace_back([&alloc, &made, t] {
            for (std::uint64_t i = 0; i < kMany; ++i)
                made[t].push_back(Tagged::Make(alloc, t * kMany + i));
        });
    }
    // The join comes before any freer starts, so the vectors and the objects' words are complete
    // and visible to the threads that read them.
    for (std::thread& maker : makers)
        maker.join();

    // Freed by threads of their own while this thread goes on making objects in fresh blocks.
    std::vector<std::thread> freers;
    for (std::size_t t = 0; t < made.size(); ++t) {
        freers.emplace_back([&made, t] {
            for (std::size_t i = 0; i < made[t].size(); ++i) {
                // An ASSERT would merely return from this lambda and let the test run on; abort
                // stops the whole program at the first damaged object.
                if (!made[t][i]->Is(t * kMany + i))
                    std::abort();
                CFixedAlloc::Free(made[t][i]);
            }
        });
    }
    std::vector<Tagged*> mine;
    // ~i counts down from the largest 64-bit value, far from the makers' ids, which stay below 4 *
    // kMany.
    for (std::uint64_t i = 0; i < kMany; ++i)
        mine.push_back(Tagged::Make(alloc, ~i));
    for (std::thread& freer : freers)
        freer.join();
    for (std::size_t i = 0; i < mine.size(); ++i)
        ASSERT_TRUE(mine[i]->Is(~std::uint64_t{i}));
    for (Tagged* t : mine)
        CFixedAlloc::Free(t);
}
