/*
 * Checks a worker pool through what its callers can see: each task index runs exactly once, index
 * 0 runs on the calling thread, and Run returns after the last task has ended. The tests repeat
 * this with no threads, with nested calls and with several callers at once. Tasks report through
 * atomics, which the test thread reads once the work is over.
 */
#include "core/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Runs count tasks on pool and gives how often each ran, checking that task 0 ran on the caller.
std::vector<int> runCounts(CWorkerPool& pool, std::size_t count)
{
    // Tasks on different threads may write here at once, so the counters are atomic; the vector
    // gets its full size now because atomics can be neither copied nor moved.
    std::vector<std::atomic<int>> runs(count);
    std::atomic<bool> firstOnCaller = false;
    const std::thread::id caller = std::this_thread::get_id();
    pool.Run(count, [&](std::size_t i) {
        if (i == 0)
            firstOnCaller = std::this_thread::get_id() == caller;
        runs[i].fetch_add(1);
    });
    // With no tasks nothing sets the flag, so a count of 0 has to be let through.
    EXPECT_TRUE(count == 0 || firstOnCaller);
    std::vector<int> counts;
    for (const std::atomic<int>& r : runs)
        counts.push_back(r.load());
    return counts;
}

}  // namespace

TEST(WorkerPool, RunsEveryTaskOnceWhateverTheThreads)
{
    for (const std::size_t threads : {0, 1, 3}) {
        CWorkerPool pool(threads);
        EXPECT_EQ(pool.GetThreadCount(), threads);
        for (const std::size_t count : {0, 1, 2, 7, 1000}) {
            // Job after job on the same threads: none may take a task of an earlier job again.
            for (int round = 0; round < 20; ++round)
                EXPECT_EQ(runCounts(pool, count), std::vector<int>(count, 1)) << threads << " threads, " << count << " tasks";
        }
    }
}

TEST(WorkerPool, ATaskThatSharesOutWorkRunsItItself)
{
    CWorkerPool pool(2);
    std::atomic<int> inner = 0;
    // Each of the 4 outer tasks shares out 5 inner ones on the same pool, giving 4 * 5 = 20.
    pool.Run(4, [&](std::size_t) { pool.Run(5, [&](std::size_t) { inner.fetch_add(1); }); });
    EXPECT_EQ(inner.load(), 20);
}

TEST(WorkerPool, CallersOnSeveralThreadsAllGetTheirTasksRun)
{
    CWorkerPool pool(3);
    std::atomic<int> total = 0;
    {
        // The jthreads join when this vector goes out of scope, so the closing brace waits for all
        // four callers before total is read.
        std::vector<std::jthread> callers;
        for (int c = 0; c < 4; ++c) {
            callers.emplace_back([&] {
                for (int round = 0; round < 50; ++round)
                    pool.Run(16, [&](std::size_t) { total.fetch_add(1); });
            });
        }
    }
    EXPECT_EQ(total.load(), 4 * 50 * 16);
}

TEST(WorkerPool, RunReturnsOnlyOnceEveryTaskHasEnded)
{
    CWorkerPool pool(3);
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> ended = 0;
        pool.Run(8, [&](std::size_t i) {
            // The odd tasks finish late, so a Run that returned early would leave ended below 8.
            if (i % 2)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            ended.fetch_add(1);
        });
        EXPECT_EQ(ended.load(), 8);
    }
}
