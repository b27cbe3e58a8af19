#pragma once
// CFixedAlloc: room for many small objects of one size, such as the nodes of the framework's lists
// and maps and the trees built of them, which come by the hundred thousand. Objects are carved one
// after another from large blocks, and a block goes back as a whole once every object carved from
// it has been freed: a large tree is built and taken apart without a call into the C library per
// object, and its objects lie in memory in the order they were made.
//
// Each thread carves from blocks of its own; an object may be freed on any thread. The room of a
// freed object is not reused before its whole block is free, so one long-lived object keeps its
// block. A thread keeps a bounded number of emptied blocks for its next objects.

#include <atomic>
#include <cstddef>

class CFixedAlloc {
public:
    // Every object is objectSize bytes and needs the given alignment (at most 64).
    constexpr CFixedAlloc(std::size_t objectSize, std::size_t alignment)
        : m_nSlotSize((objectSize + alignment - 1) / alignment * alignment)
    {
    }
    CFixedAlloc(const CFixedAlloc&) = delete;
    CFixedAlloc& operator=(const CFixedAlloc&) = delete;

    // Room for one object; throws std::bad_alloc when there is no memory.
    void* Alloc();
    // Gives back room that Alloc of any CFixedAlloc handed out, on any thread.
    static void Free(void* p) noexcept;

    // The bytes of one block, and of the emptied blocks a thread keeps at most.
    static constexpr std::size_t kBlockSize = std::size_t{256} << 10;
    static constexpr std::size_t kKeptBytes = std::size_t{4} << 20;

private:
    std::size_t cursorIndex()
    {
        const std::size_t index = m_nCursor.load(std::memory_order_acquire);
        return index ? index - 1 : assignCursor();
    }
    std::size_t assignCursor();
    [[gnu::noinline]] void* allocSlow(std::size_t index);

    std::size_t m_nSlotSize;
    // Which of each thread's cursors carves for this allocator; given out on first use, so that
    // the allocator itself needs no dynamic initialisation and serves other static objects.
    std::atomic<std::size_t> m_nCursor{0};
};
