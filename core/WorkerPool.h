#pragma once
// CWorkerPool: a few threads kept for work that is shared out, such as making the nodes of a large
// site tree. A thread kept between jobs keeps its allocator caches, its blocks of small objects
// and its stack, which a thread started for each job would set up anew every time.
//
// One job runs at a time. A caller that finds the pool busy (another thread's job, or a task that
// shares out work of its own) runs its tasks itself, so Run never waits for another job.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class CWorkerPool {
public:
    using Task = std::function<void(std::size_t)>;

    // Starts up to threads threads; fewer when the system gives fewer.
    explicit CWorkerPool(std::size_t threads);
    CWorkerPool(const CWorkerPool&) = delete;
    CWorkerPool& operator=(const CWorkerPool&) = delete;
    // Stops the threads once they are idle.
    ~CWorkerPool();

    // The process's pool: one thread for each core beyond the caller's, at most three.
    static CWorkerPool& Shared();

    std::size_t GetThreadCount() const { return m_threads.size(); }

    // Runs task(i) for every i below count and returns once all have ended: task(0) on the
    // calling thread first, the rest on whichever thread is free, the caller's included. A task
    // must not throw.
    void Run(std::size_t count, const Task& task);

private:
    struct Job;

    void serve();
    static void work(Job& job);

    std::mutex m_running;  // held by the caller whose job the pool runs
    std::mutex m_mutex;
    std::condition_variable m_wake;  // a job was posted, or the pool stops
    std::condition_variable m_idle;  // no thread works on the job any more
    Job* m_job = nullptr;
    std::uint64_t m_generation = 0;
    std::size_t m_busy = 0;
    bool m_stopping = false;
    std::vector<std::jthread> m_threads;
};
