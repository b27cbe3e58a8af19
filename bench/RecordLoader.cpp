// record-loader FILE prepared|plain: a freshly started program that loads the settings record in
// FILE once, as a one-shot command such as brindle show loads a project's: the file mapped with
// its pages entered, the heap readied (prepared) or as it comes (plain), the record read where it
// lies into a new object that is left to the end of the process. It writes the seconds of the
// load alone to its standard output, for bench_core_serialize.

#include "core/BrindleExtension.h"
#include "host/MemoryView.h"
#include "platform/archive/CArchive.h"
#include "platform/system/ProcessHeap.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[2], "prepared") != 0 && std::strcmp(argv[2], "plain") != 0)) {
        std::fprintf(stderr, "usage: record-loader FILE prepared|plain\n");
        return 2;
    }
    const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat file {};
    if (fd < 0 || fstat(fd, &file) != 0 || file.st_size == 0) {
        std::perror(argv[1]);
        return 1;
    }
    const auto size = static_cast<std::size_t>(file.st_size);
    void* const bytes = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (bytes == MAP_FAILED) {
        std::perror(argv[1]);
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    if (std::strcmp(argv[2], "prepared") == 0)
        PrepareHeapFor(3 * size);
    auto* target = new CBrindleExtension;  // never freed, as the program leaves it
    CMemoryView view(bytes, size);
    CArchive ar(&view, CArchive::load);
    target->Serialize(ar);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.9f\n", seconds);
    return 0;
}
