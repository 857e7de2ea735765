/*
 * Checks the engine's queue for work handed to the main thread. Actions posted from any of the
 * test's threads wait until a frame drains them, keep the order of their own thread, and do not
 * stop the others when one throws.
 */
#include <gtest/gtest.h>

#include <thread>

#include "tests/engine/EngineFixture.h"

namespace enginetest {
namespace {

using Strings = std::vector<std::string>;

class MainThreadQueueTest : public EngineFixture {};

TEST_F(MainThreadQueueTest, ActionsFromSeveralThreadsRunOnTheMainThreadAtTheNextFrameInOrderPerThread) {
    constexpr int threads = 4;
    constexpr int perThread = 200;
    struct Ran {
        int thread;
        int index;
        std::thread::id runner;
    };
    std::vector<Ran> ran; // written on the main thread only
    std::vector<std::thread> posters;
    for (int t = 0; t < threads; ++t)
        posters.emplace_back([this, t, &ran] {
            for (int i = 0; i < perThread; ++i)
                engine.post([t, i, &ran] { ran.push_back({t, i, std::this_thread::get_id()}); });
        });
    for (auto& p : posters)
        p.join();
    // The posting threads have ended and still nothing has run: post only stores the action.
    EXPECT_TRUE(ran.empty());

    frame();
    ASSERT_EQ(ran.size(), std::size_t(threads * perThread));
    // Holds the index due next for each thread. Threads may interleave freely, but after index 4
    // of one thread its next entry must be 5.
    std::vector<int> next(threads, 0);
    for (const Ran& r : ran) {
        EXPECT_EQ(r.runner, std::this_thread::get_id());
        EXPECT_EQ(r.index, next[r.thread]) << "thread " << r.thread;
        next[r.thread] = r.index + 1;
    }
    EXPECT_TRUE(engine.mainThreadQueue().empty());
}

TEST_F(MainThreadQueueTest, ActionThatThrowsIsLoggedAndTheLaterOnesStillRun) {
    engine.post([this] { calls.push_back("first"); });
    engine.post([] { throw engine::Error("action failed"); });
    engine.post([this] { calls.push_back("after the failure"); });
    frame();
    EXPECT_EQ(calls, (Strings{"first", "after the failure"}));
    EXPECT_EQ(log.texts(engine::LogLevel::Exception), Strings{"action failed"});
    // The exception is the only entry, so the failure is logged once and nothing else is reported.
    EXPECT_EQ(log.entries.size(), 1u);
}

TEST_F(MainThreadQueueTest, ActionQueuedByAnActionRunsAtTheNextDrain) {
    engine.post([this] {
        calls.push_back(at("outer"));
        engine.post([this] { calls.push_back(at("inner")); });
    });
    frame();
    EXPECT_EQ(calls, (Strings{"outer@1", "inner@1"})); // the frame drains twice
}

} // namespace
} // namespace enginetest
