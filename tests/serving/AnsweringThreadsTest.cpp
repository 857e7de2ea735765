/*
 * Checks how the thread pool grows: it reuses an idle thread, adds threads while all are busy,
 * stops at its limit and queues the rest. Tasks signal through atomics, and the tests poll with a
 * time limit.
 */
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include "tools/resource_server/AnsweringThreads.h"

namespace {

// Waits (generously) until `done` holds; answers whether it did.
template <class Condition>
bool eventually(Condition done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Asks once more, so a condition that became true right at the deadline still counts.
    return done();
}

TEST(AnsweringThreads, ConnectionsOneAfterAnotherAreAnsweredByTheSameThread) {
    AnsweringThreads threads(64);
    std::mutex mutex;
    std::set<std::thread::id> answeredOn;
    for (int i = 0; i < 20; ++i) {
        std::atomic<bool> answered{false};
        threads.enqueue([&] {
            std::lock_guard lock(mutex);
            answeredOn.insert(std::this_thread::get_id());
            answered = true;
        });
        // `answered` is set while the task still runs, so the idle count must be awaited too;
        // otherwise the next enqueue could meet a busy thread and start a second one.
        ASSERT_TRUE(eventually([&] { return answered && threads.idleCount() == 1; }));
    }
    EXPECT_EQ(answeredOn.size(), 1U);
    EXPECT_EQ(threads.threadCount(), 1U);
}

TEST(AnsweringThreads, ThreadsGrowToTheConnectionsOpenAtOnceUpToTheMostAndTheRestWait) {
    AnsweringThreads threads(3);
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    std::atomic<int> started{0}, finished{0};
    for (int i = 0; i < 5; ++i)
        threads.enqueue([&] {
            ++started;
            std::unique_lock lock(mutex);
            opened.wait(lock, [&] { return open; });
            ++finished;
        });
    // Each started task blocks until `open` is set, so three start and two of the five stay
    // queued.
    ASSERT_TRUE(eventually([&] { return started == 3; }));
    EXPECT_EQ(threads.threadCount(), 3U);
    {
        std::lock_guard lock(mutex);
        open = true;
    }
    opened.notify_all();
    threads.shutdown(); // the two that waited are answered before the threads end
    EXPECT_EQ(finished, 5);
    EXPECT_EQ(threads.threadCount(), 3U);
}

} // namespace
