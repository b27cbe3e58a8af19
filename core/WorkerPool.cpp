/*
 * Shares one job's numbered tasks between the calling thread and waiting threads. Run posts a Job
 * on its own stack under m_mutex, then caller and threads claim indexes from its atomic counter.
 * Run returns only once m_busy is zero, so no thread outlives the Job it uses.
 */
#include "core/WorkerPool.h"

#include <algorithm>
#include <atomic>

struct CWorkerPool::Job {
    const Task& task;
    const std::size_t count;
    std::atomic<std::size_t> next{1};  // task 0 is the caller's
};

CWorkerPool::CWorkerPool(std::size_t threads)
{
    m_threads.reserve(threads);
    try {
        while (m_threads.size() < threads)
            m_threads.emplace_back([this] { serve(); });
    } catch (const std::system_error&) {
        // The pool works with the threads it has, down to none.
    }
}

CWorkerPool::~CWorkerPool()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_threads.clear();  // joins
}

CWorkerPool& CWorkerPool::Shared()
{
    static CWorkerPool pool([] {
        // An unknown core count is reported as 0; raising it to 1 keeps the subtraction from
        // wrapping. One core gives no threads, eight give three.
        const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
        return std::min<std::size_t>(cores - 1, 3);
    }());
    return pool;
}

void CWorkerPool::work(Job& job)
{
    for (std::size_t i = job.next.fetch_add(1); i < job.count; i = job.next.fetch_add(1))
        job.task(i);
}

void CWorkerPool::Run(std::size_t count, const Task& task)
{
    std::unique_lock running(m_running, std::try_to_lock);
    if (!running.owns_lock() || m_threads.empty() || count < 2) {
        for (std::size_t i = 0; i < count; ++i)
            task(i);
        return;
    }
    Job job{task, count};
    {
        const std::lock_guard lock(m_mutex);
        m_job = &job;
        ++m_generation;
    }
    m_wake.notify_all();
    task(0);
    work(job);
    // Every task is taken; the threads that took one finish it, and no other joins the job.
    std::unique_lock lock(m_mutex);
    // Withdrawn under the lock, so a thread that wakes late finds no job to join.
    m_job = nullptr;
    m_idle.wait(lock, [this] { return m_busy == 0; });
}

void CWorkerPool::serve()
{
    std::uint64_t seen = 0;
    std::unique_lock lock(m_mutex);
    for (;;) {
        // The generation keeps a thread that has finished its share from rejoining the same job
        // while m_job is still set.
        m_wake.wait(lock, [&] { return m_stopping || (m_job && m_generation != seen); });
        if (m_stopping)
            return;
        seen = m_generation;
        Job& job = *m_job;
        // Counted before unlocking, so Run cannot see zero while this thread holds the job.
        ++m_busy;
        lock.unlock();
        work(job);
        lock.lock();
        if (--m_busy == 0)
            m_idle.notify_all();
    }
}
