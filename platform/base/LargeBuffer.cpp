#include "platform/base/LargeBuffer.h"

#include <cstdint>

#include <sys/mman.h>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below this the faults are not worth a system call; from here on a buffer spans several whole
// huge pages (each saving 512 faults).
constexpr std::size_t kLargeBuffer = 4 * kHugePage;

}  // namespace

void AdviseLargeBuffer(void* data, std::size_t bytes)
{
#if defined(MADV_HUGEPAGE)
    if (bytes < kLargeBuffer)
        return;
    // Only whole huge pages inside the buffer can be advised; the ends keep small pages.
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (start + bytes) & ~(kHugePage - 1);
    if (last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);  // advice only: failure is harmless
#else
    (void)data;
    (void)bytes;
#endif
}
