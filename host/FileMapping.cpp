#include "host/FileMapping.h"

#include "host/HostError.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// What the SIGBUS handler may look at: plain atomics, no locks, nothing that allocates.
struct Slot {
    std::atomic<std::uintptr_t> start{0};
    std::atomic<std::size_t> size{0};
    std::atomic<bool> lostPage{false};
};
constexpr int kSlots = 16;
Slot g_slots[kSlots];
std::uintptr_t g_pageSize = 4096;
struct sigaction g_previous {};

void onBusError(int signal, siginfo_t* info, void* context)
{
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (Slot& slot : g_slots) {
        const std::uintptr_t start = slot.start.load(std::memory_order_acquire);
        if (start == 0 || address < start || address - start >= slot.size.load(std::memory_order_acquire))
            continue;
        // The page the file lost becomes a page of zeros, and the read that faulted goes on.
        void* const page = reinterpret_cast<void*>(address & ~(g_pageSize - 1));
        if (mmap(page, g_pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED)
            break;
        slot.lostPage.store(true, std::memory_order_release);
        return;
    }
    // Not a mapping of ours: whoever handled the signal before decides, else it ends the process.
    if (g_previous.sa_flags & SA_SIGINFO && g_previous.sa_sigaction) {
        g_previous.sa_sigaction(signal, info, context);
        return;
    }
    if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN && g_previous.sa_handler) {
        g_previous.sa_handler(signal);
        return;
    }
    ::signal(SIGBUS, SIG_DFL);  // the faulting read runs again and ends the process
}

void installHandler()
{
    static std::once_flag once;
    std::call_once(once, [] {
        g_pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
        struct sigaction action {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        sigaction(SIGBUS, &action, &g_previous);
    });
}

std::mutex g_mutex;
std::vector<const CFileMapping*> g_live;  // under g_mutex
std::string g_changed;                    // the first file found changed; under g_mutex

bool sameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

[[noreturn]] void changed(const std::string& path)
{
    throw HostError(path + ": another program changed the file while brindle read it; run the command again");
}

}  // namespace

std::unique_ptr<CFileMapping> CFileMapping::Map(int fd, const std::string& path, std::size_t size)
{
    if (size == 0 || lseek(fd, 0, SEEK_CUR) != 0)
        return nullptr;
    installHandler();
    std::unique_ptr<CFileMapping> mapping(new CFileMapping);
    mapping->m_path = path;
    mapping->m_fd = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (mapping->m_fd < 0 || fstat(mapping->m_fd, &mapping->m_mapped) != 0 ||
        static_cast<std::size_t>(mapping->m_mapped.st_size) != size)
        return nullptr;
    for (int i = 0; i < kSlots && mapping->m_slot < 0; ++i) {
        std::uintptr_t expected = 0;
        // A slot is taken with a start of 1 until the mapping is there.
        if (g_slots[i].start.compare_exchange_strong(expected, 1))
            mapping->m_slot = i;
    }
    if (mapping->m_slot < 0)
        return nullptr;
    void* const start = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (start == MAP_FAILED)
        return nullptr;
    mapping->m_data = static_cast<const char*>(start);
    mapping->m_size = size;
    Slot& slot = g_slots[mapping->m_slot];
    slot.lostPage.store(false, std::memory_order_relaxed);
    slot.size.store(size, std::memory_order_release);
    slot.start.store(reinterpret_cast<std::uintptr_t>(start), std::memory_order_release);
    // A reader after this one, on the same descriptor, starts where a read would have ended.
    lseek(fd, static_cast<off_t>(size), SEEK_SET);
    const std::lock_guard<std::mutex> lock(g_mutex);
    g_live.push_back(mapping.get());
    return mapping;
}

CFileMapping::~CFileMapping()
{
    if (m_data) {
        // A change seen only now still stops whatever the command is about to write.
        const bool unchanged = Unchanged();
        const std::lock_guard<std::mutex> lock(g_mutex);
        if (!unchanged && g_changed.empty())
            g_changed = m_path;
        std::erase(g_live, this);
        Slot& slot = g_slots[m_slot];
        slot.start.store(1, std::memory_order_release);
        munmap(const_cast<char*>(m_data), m_size);
        slot.size.store(0, std::memory_order_release);
        slot.start.store(0, std::memory_order_release);
    } else if (m_slot >= 0) {
        g_slots[m_slot].start.store(0, std::memory_order_release);
    }
    if (m_fd >= 0)
        close(m_fd);
}

bool CFileMapping::Unchanged() const
{
    if (g_slots[m_slot].lostPage.load(std::memory_order_acquire))
        return false;
    struct stat now {};
    // Every write and truncation moves the modification time on. The change time is no sign: it
    // moves as well when a save renames a new file over this one, which changes nothing in it.
    return fstat(m_fd, &now) == 0 && now.st_size == m_mapped.st_size && sameTime(now.st_mtim, m_mapped.st_mtim);
}

void CheckMappedFilesUnchanged()
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    if (g_changed.empty()) {
        for (const CFileMapping* mapping : g_live) {
            if (!mapping->Unchanged()) {
                g_changed = mapping->m_path;
                break;
            }
        }
    }
    if (!g_changed.empty())
        changed(g_changed);
}
