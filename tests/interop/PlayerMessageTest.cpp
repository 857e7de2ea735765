/*
 * Checks the queue that holds messages from Java until native code drains them: arrival order, a
 * handler that fails, pushes made during a drain, and messages sent while the process exits. Tests
 * that involve Java use the process-wide instance, since that is where Java's messages arrive, and
 * the others use a queue of their own. A drain hands over the messages one by one to a callback,
 * which may throw or push again.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/java/JavaClass.h"
#include "platform/java/PlayerMessageQueue.h"

namespace {

using java::PlayerMessage;
using java::PlayerMessageQueue;

std::vector<PlayerMessage> drainAll() {
    std::vector<PlayerMessage> delivered;
    PlayerMessageQueue::instance().drain([&](const PlayerMessage& message) { delivered.push_back(message); });
    return delivered;
}

TEST(PlayerMessages, FromAJavaThreadComeOutInArrivalOrder) {
    // Discards what earlier tests left in the shared queue, which would upset the count and the
    // indexes below.
    drainAll();
    java::JavaClass("com.quellhaven.tests.JavaThreads")
        .callStatic("sendMessages", {std::optional<std::string>("NativeInternalObject"), std::int32_t{40}});
    const std::vector<PlayerMessage> delivered = drainAll();
    // 40 numbered messages and the closing onBare. An ASSERT, because the code below indexes up to
    // 40.
    ASSERT_EQ(delivered.size(), 41u);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(delivered[i].objectName, "NativeInternalObject");
        EXPECT_EQ(delivered[i].operation, "onMessage");
        std::string expected = "m";
        expected += std::to_string(i);
        EXPECT_EQ(delivered[i].text, expected);
    }
    EXPECT_EQ(delivered[40].operation, "onBare");
    EXPECT_EQ(delivered[40].text, std::nullopt);
    EXPECT_TRUE(drainAll().empty());
}

// Registered before the queue is first used, so it runs after the queue's own step at exit: it sends one
// more message, and exits 0 only when nothing of it can be drained.
void sendAfterShutdown() {
    PlayerMessageQueue::instance().push({"NativeInternalObject", "onLate", std::nullopt});
    std::size_t delivered = 0;
    PlayerMessageQueue::instance().drain([&](const PlayerMessage&) { ++delivered; });
    // Ends the process at once with this status, skipping the exit handlers that remain; calling
    // std::exit again from a handler is undefined.
    std::_Exit(delivered == 0 ? 0 : 3);
}

TEST(PlayerMessages, SentWhileAndAfterTheProcessExitsAreDropped) {
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // the child starts a JVM of its own
    // Daemon threads send while the process is ending, so the timing differs from run to run.
    for (int run = 0; run < 3; ++run) {
        EXPECT_EXIT(
            {
                std::atexit(sendAfterShutdown);
                java::JavaClass("com.quellhaven.tests.JavaThreads")
                    .callStatic("sendFromDaemons",
                                {std::optional<std::string>("NativeInternalObject"), std::int32_t{4}});
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "")
            << "run " << run;
    }
}

TEST(PlayerMessages, AFailingDeliveryKeepsTheMessagesAfterIt) {
    PlayerMessageQueue queue;
    for (const char* operation : {"a", "b", "c"})
        queue.push({"Object", operation, std::nullopt});
    std::vector<std::string> seen;
    // The throw comes while b is being handled. a and b are gone by then and b is not offered
    // again, while c stays queued ahead of the later d.
    EXPECT_THROW(queue.drain([&](const PlayerMessage& message) {
        seen.push_back(message.operation);
        if (message.operation == "b") throw std::runtime_error("handler failed");
    }),
                 std::runtime_error);
    queue.push({"Object", "d", "x"});
    queue.drain([&](const PlayerMessage& message) { seen.push_back(message.operation); });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(PlayerMessages, MessagesPushedDuringADrainWaitForTheNext) {
    PlayerMessageQueue queue;
    queue.push({"Object", "first", std::nullopt});
    int delivered = 0;
    queue.drain([&](const PlayerMessage&) {
        ++delivered;
        // Each delivery adds another message, so a drain that also took new arrivals would never
        // end.
        queue.push({"Object", "later", std::nullopt});
    });
    EXPECT_EQ(delivered, 1);
    queue.drain([&](const PlayerMessage& message) { EXPECT_EQ(message.operation, "later"); });
}

} // namespace
