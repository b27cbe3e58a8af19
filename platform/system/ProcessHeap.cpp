#include "platform/system/ProcessHeap.h"

#include "platform/base/LargeBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <malloc.h>

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr std::size_t kWorthIt = 8 * kMiB;
// The heap's limits are ints: the room stays well below them.
constexpr std::size_t kLargest = std::size_t{3} << 29;
constexpr std::size_t kFirstMmapThreshold = 128 * 1024;

}  // namespace

void PrepareHeapFor(std::size_t bytes)
{
#if defined(__GLIBC__)
    if (bytes < kWorthIt)
        return;
    const std::size_t room = std::min(bytes, kLargest);
    // A block this large would otherwise be mapped apart and unmapped on free, and a free top of
    // the heap this large given back to the kernel: both limits are raised past the room, so the
    // room comes from the heap's top and stays there. Later large blocks are mapped apart again,
    // from glibc's first limit on, so that they go back to the kernel when freed.
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(std::min<std::size_t>(2 * room, std::numeric_limits<int>::max())));
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(room + kMiB));
    void* block = std::malloc(room);
    if (block) {
        AdviseLargeBuffer(block, room);
        std::free(block);
    }
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kFirstMmapThreshold));
#else
    (void)bytes;
#endif
}
