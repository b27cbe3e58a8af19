#include "platform/base/CFixedAlloc.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <map>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace {

// The head of every block; the objects follow it. The block's address is a multiple of its size,
// so an object finds its block by rounding its own address down.
struct alignas(64) Block {
    // The objects not yet freed, counting the room not yet carved while a thread carves from it:
    // the block goes back when this reaches zero, and not before its carver has moved on.
    std::atomic<std::size_t> live{0};
    std::size_t slotSize = 0;
    Block* nextKept = nullptr;
};

constexpr std::size_t kFirstSlot = sizeof(Block);

// With the address sanitizer, room that is not handed out is poisoned, so that a use after free
// is caught: freed room is never handed out again before its whole block is free.
void poison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t bytes)
{
#if defined(__SANITIZE_ADDRESS__)
    __asan_poison_memory_region(p, bytes);
#endif
}

void unpoison([[maybe_unused]] void* p, [[maybe_unused]] std::size_t bytes)
{
#if defined(__SANITIZE_ADDRESS__)
    __asan_unpoison_memory_region(p, bytes);
#endif
}

void freeBlock(Block* block)
{
    unpoison(block, CFixedAlloc::kBlockSize);
    block->~Block();
    std::free(block);
}

Block* blockOf(void* p)
{
    return reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(p) & ~(CFixedAlloc::kBlockSize - 1));
}

struct Cursor {
    Block* block = nullptr;
    char* next = nullptr;
    char* end = nullptr;
    std::size_t slotSize = 0;
};

// A block leaves its last user here: kept for the thread's next objects or given back.
void recycle(Block* block);

// Takes count objects' worth from a block's live count; the last one out recycles it.
void release(Block* block, std::size_t count)
{
    if (count && block->live.fetch_sub(count, std::memory_order_acq_rel) == count)
        recycle(block);
}

// The carver moves on from its block: the room it did not carve is no longer counted as out. A
// block carved to its end is left alone, as its last object may already have recycled it.
void retire(Cursor& cursor)
{
    if (cursor.block && cursor.next != cursor.end)
        release(cursor.block, static_cast<std::size_t>(cursor.end - cursor.next) / cursor.slotSize);
    cursor = {};
}

// What a thread carves from and the emptied blocks it keeps. It needs no construction and no
// destruction, so reaching it costs one load of the thread pointer; ThreadExit gives its blocks
// back when the thread ends.
constexpr std::size_t kThreadCursors = 8;

struct ThreadBlocks {
    Cursor cursors[kThreadCursors];
    Block* kept = nullptr;
    std::size_t keptBytes = 0;
    bool exitArmed = false;
    // Set once the thread's blocks are gone: what is freed later goes straight back to the C
    // library, and what is allocated later gets a block of its own.
    bool ended = false;

    Block* take()
    {
        Block* block = kept;
        if (!block)
            return nullptr;
        kept = block->nextKept;
        keptBytes -= CFixedAlloc::kBlockSize;
        return block;
    }

    bool keep(Block* block)
    {
        if (ended || keptBytes + CFixedAlloc::kBlockSize > CFixedAlloc::kKeptBytes)
            return false;
        block->nextKept = kept;
        kept = block;
        keptBytes += CFixedAlloc::kBlockSize;
        return true;
    }
};

// The platform library is loaded with the program, so its thread data sits in the static block.
[[gnu::tls_model("initial-exec")]] constinit thread_local ThreadBlocks t_blocks;

struct ThreadExit {
    ~ThreadExit()
    {
        t_blocks.ended = true;
        for (Cursor& cursor : t_blocks.cursors)
            retire(cursor);
        while (Block* block = t_blocks.take())
            freeBlock(block);
    }
    bool armed = false;
};
thread_local ThreadExit t_exit;

// A thread that carves or keeps blocks gives them back when it ends.
void armThreadExit()
{
    if (t_blocks.exitArmed || t_blocks.ended)
        return;
    t_exit.armed = true;
    t_blocks.exitArmed = true;
}

void recycle(Block* block)
{
    armThreadExit();
    if (!t_blocks.keep(block))
        freeBlock(block);
}

// A block whose live count says that capacity objects are out, with its room poisoned.
Block* newBlock(std::size_t slotSize, std::size_t capacity)
{
    Block* block = t_blocks.take();
    if (!block) {
        void* memory = std::aligned_alloc(CFixedAlloc::kBlockSize, CFixedAlloc::kBlockSize);
        if (!memory)
            throw std::bad_alloc();
        block = new (memory) Block;
    }
    block->live.store(capacity, std::memory_order_relaxed);
    block->slotSize = slotSize;
    poison(reinterpret_cast<char*>(block) + kFirstSlot, CFixedAlloc::kBlockSize - kFirstSlot);
    return block;
}

// Carves the next object from cursor, starting a new block when the room is used up.
void* carve(Cursor& cursor, std::size_t slotSize)
{
    if (static_cast<std::size_t>(cursor.end - cursor.next) < slotSize) {
        const std::size_t capacity = (CFixedAlloc::kBlockSize - kFirstSlot) / slotSize;
        Block* block = newBlock(slotSize, capacity);
        retire(cursor);
        cursor.block = block;
        cursor.next = reinterpret_cast<char*>(block) + kFirstSlot;
        cursor.end = cursor.next + capacity * slotSize;
        cursor.slotSize = slotSize;
    }
    char* p = cursor.next;
    cursor.next += slotSize;
    unpoison(p, slotSize);
    return p;
}

// Allocators beyond the cursors a thread has carve from cursors shared by all threads.
void* carveShared(std::size_t index, std::size_t slotSize)
{
    struct SharedCursors {
        ~SharedCursors()
        {
            for (auto& [index, cursor] : cursors)
                retire(cursor);
        }
        std::mutex mutex;
        std::map<std::size_t, Cursor> cursors;
    };
    static SharedCursors s_shared;
    const std::lock_guard lock(s_shared.mutex);
    return carve(s_shared.cursors[index], slotSize);
}

}  // namespace

std::size_t CFixedAlloc::assignCursor()
{
    std::size_t index = 0;
    static std::atomic<std::size_t> s_cursors{0};
    std::size_t mine = s_cursors.fetch_add(1, std::memory_order_relaxed) + 1;
    // Another thread may have given this allocator its cursor in the meantime: the first one wins.
    if (!m_nCursor.compare_exchange_strong(index, mine, std::memory_order_acq_rel))
        mine = index;
    return mine - 1;
}

void* CFixedAlloc::Alloc()
{
    const std::size_t index = cursorIndex();
    if (index < kThreadCursors) [[likely]] {
        Cursor& cursor = t_blocks.cursors[index];
        // An ended thread's cursors stay empty, so it always takes the way below.
        if (static_cast<std::size_t>(cursor.end - cursor.next) >= m_nSlotSize) [[likely]] {
            char* p = cursor.next;
            cursor.next += m_nSlotSize;
            unpoison(p, m_nSlotSize);
            return p;
        }
    }
    return allocSlow(index);
}

void* CFixedAlloc::allocSlow(std::size_t index)
{
    ThreadBlocks& blocks = t_blocks;
    if (blocks.ended) {
        // Late in the thread's exit: a block for this one object.
        Block* block = newBlock(m_nSlotSize, 1);
        char* p = reinterpret_cast<char*>(block) + kFirstSlot;
        unpoison(p, m_nSlotSize);
        return p;
    }
    if (index >= kThreadCursors)
        return carveShared(index, m_nSlotSize);
    armThreadExit();
    return carve(blocks.cursors[index], m_nSlotSize);
}

void CFixedAlloc::Free(void* p) noexcept
{
    if (!p)
        return;
    Block* block = blockOf(p);
    poison(p, block->slotSize);
    release(block, 1);
}
