/*
 * Checks the coroutine type Task: it runs inside the call up to its first wait, goes on from the
 * frame loop, and hands its value or exception to an awaiter or to result(). Small coroutines
 * append to a shared list and wait on operations that a test finishes by hand or on frames and
 * seconds; frame() then advances the loop so that continuations run. Failures that nobody observed
 * must reach the log once. The final tests end the engine with tasks still waiting and check that
 * their frames are released.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Task.h"
#include "tests/engine/EngineFixture.h"

namespace enginetest {
namespace {

using engine::Task;
using Strings = std::vector<std::string>;

// The entries before and after the wait show how far the coroutine has come. op is taken by value,
// so the coroutine frame shares ownership of it across the wait, while out is a bare pointer and
// must outlive the task.
Task<int> valueAfter(Strings* out, std::shared_ptr<ManualOperation> op, int value) {
    out->push_back("start");
    co_await op;
    out->push_back("resumed");
    co_return value;
}

// Has nothing to wait for, so the task is already done when the call returns.
Task<int> immediate(int value) {
    co_return value;
}

// A null op makes it fail inside the call; otherwise it fails when it goes on after the wait. The
// co_await in its body makes it a coroutine in both cases, so the exception is held in the task
// and does not leave the call.
Task<int> failing(std::shared_ptr<ManualOperation> op) {
    if (op) co_await op;
    throw engine::Error("load failed");
}

class TaskTest : public EngineFixture {};

TEST_F(TaskTest, RunsInsideTheCallUpToItsFirstWait) {
    auto op = std::make_shared<ManualOperation>();
    Task<int> task = valueAfter(&calls, op, 7);
    EXPECT_EQ(calls, Strings{"start"});
    EXPECT_FALSE(task.isDone());
    EXPECT_THROW(task.result(), engine::Error); // no result yet

    Task<int> done = immediate(5);
    EXPECT_TRUE(done.isDone());
    EXPECT_EQ(done.result(), 5);

    op->succeed();
    frame();
    EXPECT_EQ(task.result(), 7);
}

TEST_F(TaskTest, ContinuationRunsFromTheFrameLoopNotInsideTheCompletion) {
    auto op = std::make_shared<ManualOperation>();
    Task<int> task = valueAfter(&calls, op, 7);
    // This callback runs inside succeed(), unlike the task's continuation, which is only queued
    // there. The entry "after succeed" separates the two.
    op->onCompleted([this] { calls.push_back("completion callback"); });
    // The recorder's hooks mark points within the frame: "resumed" comes ahead of "a:start", so a
    // continuation queued between frames runs before the components' start and update.
    engine::SceneObject::create("A")->addComponent<Recorder>(&calls, "a");

    op->succeed();
    calls.push_back("after succeed");
    EXPECT_FALSE(task.isDone());
    EXPECT_EQ(calls, (Strings{"start", "a:create", "completion callback", "after succeed"}));

    frame();
    EXPECT_EQ(calls, (Strings{"start", "a:create", "completion callback", "after succeed", "resumed",
                              "a:start", "a:update"}));
    ASSERT_TRUE(task.isDone());
    EXPECT_EQ(task.result(), 7);
}

// The inner task's exception is rethrown at the co_await and handled here, so this task ends
// normally although the one it awaited failed.
Task<> awaitFailing(Strings* out, std::shared_ptr<ManualOperation> op) {
    try {
        int value = co_await failing(op);
        out->push_back("value " + std::to_string(value));
    } catch (const engine::Error& e) {
        out->push_back(std::string("caught: ") + e.what());
    }
}

TEST_F(TaskTest, FailedTaskRethrowsIntoItsAwaiter) {
    // The two rounds take different paths. With a null op the inner task has failed before it is
    // awaited, and the catch runs within the call; otherwise the outer task suspends too and the
    // catch runs during frame().
    for (bool failsAtOnce : {true, false}) {
        SCOPED_TRACE(failsAtOnce ? "fails inside the call" : "fails after a wait");
        calls.clear();
        auto op = failsAtOnce ? nullptr : std::make_shared<ManualOperation>();
        Task<> outer = awaitFailing(&calls, op);
        if (op) {
            EXPECT_TRUE(calls.empty());
            op->succeed();
            frame();
        }
        EXPECT_EQ(calls, Strings{"caught: load failed"});
        EXPECT_TRUE(outer.isDone());
        EXPECT_FALSE(outer.failed());
    }
    // Being rethrown into an awaiter counts as observed, so no entry is made when the inner task
    // goes away.
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(TaskTest, ResultOfAFailedTaskRethrows) {
    Task<int> task = failing(nullptr);
    ASSERT_TRUE(task.failed());
    EXPECT_THROW(task.result(), engine::Error);
}

struct UnobservedCase {
    const char* name;
    bool failsAtOnce;
    // Has to be true for observed to matter, as the test reads the result through the kept task.
    bool kept;     // the caller keeps the task until after it has failed
    bool observed; // the caller reads the result
    // Expected to be the opposite of observed: reading the result of a failed task counts as
    // handling the failure.
    bool logged;
};
void PrintTo(const UnobservedCase& c, std::ostream* os) {
    *os << c.name;
}

class UnobservedFailureTest : public TaskTest, public ::testing::WithParamInterface<UnobservedCase> {};

TEST_P(UnobservedFailureTest, IsLoggedOnceWhenTheTaskIsDropped) {
    const UnobservedCase& c = GetParam();
    auto op = c.failsAtOnce ? nullptr : std::make_shared<ManualOperation>();
    std::optional<Task<int>> kept;
    if (c.kept)
        kept = failing(op);
    else
        failing(op);
    // A task dropped before this point is not cancelled: in "FailsLaterDroppedAtOnce" the
    // coroutine still goes on in the next frame, fails there and is logged.
    if (op) op->succeed();
    frame();
    // A further frame, so that a failure logged again in a later frame would show in the entry
    // count below.
    frame();
    if (kept) {
        EXPECT_TRUE(kept->failed());
        EXPECT_TRUE(log.entries.empty()) << "logged before it was dropped";
        if (c.observed) {
            EXPECT_THROW(kept->result(), engine::Error);
        }
        // For a kept task this is the moment of logging: failed() was already true above while the
        // log was still empty.
        kept.reset();
    }
    EXPECT_EQ(log.texts(engine::LogLevel::Exception), c.logged ? Strings{"load failed"} : Strings{});
    EXPECT_EQ(log.entries.size(), c.logged ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Tasks, UnobservedFailureTest,
    ::testing::Values(UnobservedCase{"FailsInsideTheCallDroppedAtOnce", true, false, false, true},
                      UnobservedCase{"FailsLaterDroppedAtOnce", false, false, false, true},
                      UnobservedCase{"FailsLaterKeptThenDropped", false, true, false, true},
                      UnobservedCase{"KeptAndItsResultRead", false, true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// at() adds the frame number to the text, as in "task@1", so the list shows both the order and the
// frame of each step.
Task<> framesApart(Strings* out, int frames) {
    for (int i = 0; i < frames; ++i) {
        co_await engine::nextFrame();
        out->push_back(at("task"));
    }
}

// The same loop as framesApart, but as a Routine driven by a component, so that the two kinds can
// be compared within one frame.
engine::Routine routineFrames(Strings* out, int frames) {
    for (int i = 0; i < frames; ++i) {
        co_await engine::nextFrame();
        out->push_back(at("routine"));
    }
}

TEST_F(TaskTest, NextFrameResumesAfterUpdatesAndRoutinesOfTheNextFrame) {
    auto object = engine::SceneObject::create("A");
    auto& recorder = object->addComponent<Recorder>(&calls, "a");
    // Drops the recorder's create entry, which was made when it was added.
    calls.clear();
    Task<> task = framesApart(&calls, 2);
    // Started after the task, yet its entries come first in each frame: tasks waiting for the next
    // frame go on behind the routines, whatever the order of starting.
    recorder.startRoutine(routineFrames(&calls, 2));
    EXPECT_TRUE(calls.empty());
    frame();
    EXPECT_EQ(calls, (Strings{"a:start", "a:update", "routine@1", "task@1"}));
    EXPECT_FALSE(task.isDone());
    frame();
    EXPECT_EQ(calls,
              (Strings{"a:start", "a:update", "routine@1", "task@1", "a:update", "routine@2", "task@2"}));
    EXPECT_TRUE(task.isDone());
}

template <class W>
Task<> waitOnce(Strings* out, W wait) {
    // The wait is a parameter, so one body serves scaled and real seconds alike. This entry is
    // made inside the call, before any frame has run, hence "before@0".
    out->push_back(at("before"));
    co_await wait;
    out->push_back(at("after"));
}

struct TimedCase {
    const char* name;
    // A function and not a ready task, because the parameters are built before the fixture and its
    // engine exist; the test calls it once they do.
    std::function<Task<>(Strings*)> start;
    double timeScale;
    double secondsPerFrame;
    long long resumeFrame; // 0: never within the frames run
};
void PrintTo(const TimedCase& c, std::ostream* os) {
    *os << c.name;
}

class TaskTimedWaitTest : public TaskTest, public ::testing::WithParamInterface<TimedCase> {};

TEST_P(TaskTimedWaitTest, ResumesInTheFirstFrameWhenTheTimeHasPassed) {
    const TimedCase& c = GetParam();
    engine.frameLoop().setTimeScale(c.timeScale);
    Task<> task = c.start(&calls);
    EXPECT_EQ(calls, Strings{"before@0"});
    // Twelve frames of 0.25 seconds make 3 real seconds, well past frame 8, the latest resume
    // expected, so a missing "after" entry means the wait did not end and not that the test
    // stopped early.
    for (int i = 0; i < 12; ++i)
        frame(c.secondsPerFrame);
    Strings expected{"before@0"};
    if (c.resumeFrame) expected.push_back("after@" + std::to_string(c.resumeFrame));
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(task.isDone(), c.resumeFrame != 0);
}

// At 0.25 seconds a frame, one second is over in frame 4. A scale of 0.5 adds only 0.125 scaled
// seconds a frame, so it takes 8, and a scale of 0 adds nothing, so the wait does not end. Real
// seconds ignore the scale and stay at 4. A wait of zero seconds still suspends and goes on in
// frame 1, not in frame 0.
INSTANTIATE_TEST_SUITE_P(
    Tasks, TaskTimedWaitTest,
    ::testing::Values(
        TimedCase{"ScaledSeconds", [](Strings* out) { return waitOnce(out, engine::seconds(1)); }, 1, 0.25,
                  4},
        TimedCase{"ScaledSecondsAtHalfSpeed", [](Strings* out) { return waitOnce(out, engine::seconds(1)); },
                  0.5, 0.25, 8},
        TimedCase{"ScaledSecondsWhileTimeStands",
                  [](Strings* out) { return waitOnce(out, engine::seconds(1)); }, 0, 0.25, 0},
        TimedCase{"ZeroScaledSeconds", [](Strings* out) { return waitOnce(out, engine::seconds(0)); }, 1,
                  0.25, 1},
        TimedCase{"RealSecondsAtHalfSpeed",
                  [](Strings* out) { return waitOnce(out, engine::realSeconds(1)); }, 0.5, 0.25, 4},
        TimedCase{"RealSecondsWhileTimeStands",
                  [](Strings* out) { return waitOnce(out, engine::realSeconds(1)); }, 0, 0.25, 4},
        TimedCase{"AnHourOfRealSecondsInOneFrame",
                  [](Strings* out) { return waitOnce(out, engine::realSeconds(3600)); }, 1, 3600, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Awaits a task that itself waits, so finishing op has to travel through two coroutines: 21 comes
// out of the inner one and 42 out of this one.
Task<int> doubled(Strings* out, std::shared_ptr<ManualOperation> op) {
    int value = co_await valueAfter(out, op, 21);
    out->push_back("doubled");
    co_return value * 2;
}

Task<int> doubledAtOnce() {
    co_return 2 * co_await immediate(4);
}

TEST_F(TaskTest, AwaitsAnotherTaskAndTakesItsValue) {
    auto op = std::make_shared<ManualOperation>();
    Task<int> task = doubled(&calls, op);
    EXPECT_EQ(calls, Strings{"start"});
    op->succeed();
    // One frame is enough for both steps: when the inner task finishes, its awaiter goes on in
    // that same frame.
    frame();
    EXPECT_EQ(calls, (Strings{"start", "resumed", "doubled"}));
    ASSERT_TRUE(task.isDone());
    EXPECT_EQ(task.result(), 42);

    Task<int> atOnce = doubledAtOnce(); // an awaited task that is already done does not suspend
    ASSERT_TRUE(atOnce.isDone());
    EXPECT_EQ(atOnce.result(), 8);
}

// inner is a copy of the caller's Task, and copies share one underlying task; that is how two of
// these can compete for the same one. name is kept as a pointer across the wait, so it has to
// outlive the task, as a string literal does.
Task<> awaitAndNote(Strings* out, const char* name, Task<int> inner) {
    try {
        int value = co_await inner;
        out->push_back(std::string(name) + " got " + std::to_string(value));
    } catch (const engine::Error& e) {
        out->push_back(std::string(name) + ": " + e.what());
    }
}

// One task at a time awaits a task: a second one is refused at once, and the first still resumes.
TEST_F(TaskTest, ASecondAwaiterIsRefusedAndTheFirstResumes) {
    auto op = std::make_shared<ManualOperation>();
    Task<int> inner = valueAfter(&calls, op, 21);
    Task<> first = awaitAndNote(&calls, "first", inner);
    // The refusal is thrown at the co_await inside second and caught there, so second is done
    // before op finishes and its entry stands ahead of "resumed".
    Task<> second = awaitAndNote(&calls, "second", inner);
    EXPECT_EQ(calls, (Strings{"start", "second: the task is already awaited by another task"}));
    EXPECT_TRUE(second.isDone());
    op->succeed();
    frame();
    EXPECT_EQ(calls, (Strings{"start", "second: the task is already awaited by another task", "resumed",
                              "first got 21"}));
    EXPECT_TRUE(first.isDone());
    EXPECT_TRUE(log.entries.empty());
}

// Finishes inside the call. The value is a string because moving from one can leave it empty,
// while an int keeps its value after a move.
Task<std::string> text(std::string value) {
    co_return value;
}

Task<> awaitTextAndNote(Strings* out, const char* name, Task<std::string> inner) {
    try {
        out->push_back(std::string(name) + " got " + co_await inner);
    } catch (const engine::Error& e) {
        out->push_back(std::string(name) + ": " + e.what());
    }
}

// A co_await moves a finished task's value out: a later co_await or result() of it is refused, not given
// the moved-from value.
TEST_F(TaskTest, AValueTakenByACoAwaitIsNotGivenAgain) {
    Task<std::string> inner = text("a text longer than a short string's buffer");
    EXPECT_EQ(inner.result(), "a text longer than a short string's buffer") << "result() leaves it in place";
    // inner is already done, so each of these calls runs to its end at once and its returned task
    // can be dropped.
    awaitTextAndNote(&calls, "first", inner);
    awaitTextAndNote(&calls, "second", inner);
    EXPECT_EQ(calls, (Strings{"first got a text longer than a short string's buffer",
                              "second: the task's value was already taken by an earlier co_await"}));
    EXPECT_THROW(inner.result(), engine::Error);
}

// guard is a local of the coroutine, so it is destroyed when the body ends or when the suspended
// frame is destroyed. A "released" with no "resumed" before it means the frame went away while
// still waiting.
Task<> guardedNextFrame(Strings* out) {
    FrameGuard guard(out);
    co_await engine::nextFrame();
    out->push_back("resumed");
}

Task<> guardedRealSeconds(Strings* out) {
    FrameGuard guard(out);
    co_await engine::realSeconds(1);
    out->push_back("resumed");
}

Task<> guardedOperation(Strings* out, std::shared_ptr<ManualOperation> op) {
    FrameGuard guard(out);
    co_await op;
    out->push_back("resumed");
}

// Holds inner in its own frame while waiting for it. Both frames carry a guard, so releasing the
// pair gives two entries.
Task<> guardedAwaiter(Strings* out, Task<> inner) {
    FrameGuard guard(out);
    co_await inner;
    out->push_back("awaiter resumed");
}

struct PendingCase {
    const char* name;
    std::function<Task<>(Strings*)> start;
    Strings calls;
};
void PrintTo(const PendingCase& c, std::ostream* os) {
    *os << c.name;
}

// Does not use EngineFixture: the test has to end the engine itself while the list and the log
// sink are still there to be checked.
class PendingTaskTest : public ::testing::TestWithParam<PendingCase> {};

// A task still waiting when the engine ends is never resumed, and its frame (with those of the tasks
// awaiting it) is released.
TEST_P(PendingTaskTest, IsReleasedWhenItsWaitCanNoLongerEnd) {
    // Stays outside the inner block, as the guards still write to it while the engine goes down.
    Strings calls;
    engine::CapturingLogSink log;
    engine::ScopedLogSink capture(log);
    {
        engine::EngineSettings settings;
        settings.clock = std::make_shared<engine::ManualClock>();
        engine::Engine engine(std::move(settings));
        // Locals are destroyed in reverse order, so the test's handle is dropped first and the
        // engine ends after it.
        Task<> task = GetParam().start(&calls);
        EXPECT_TRUE(calls.empty());
    }
    EXPECT_EQ(calls, GetParam().calls);
    // Giving up a wait at the end of the engine is not reported as a failure.
    EXPECT_TRUE(log.entries.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Tasks, PendingTaskTest,
    ::testing::Values(PendingCase{"WaitingForTheNextFrame",
                                  [](Strings* out) { return guardedNextFrame(out); },
                                  {"released"}},
                      PendingCase{"WaitingForRealSeconds",
                                  [](Strings* out) { return guardedRealSeconds(out); },
                                  {"released"}},
                      PendingCase{"ContinuationQueuedForTheMainThread",
                                  [](Strings* out) {
                                      auto op = std::make_shared<ManualOperation>();
                                      Task<> task = guardedOperation(out, op);
                                      op->succeed(); // queues the continuation; no frame runs it
                                      return task;
                                  },
                                  {"released"}},
                      PendingCase{"AwaitingAPendingTask",
                                  [](Strings* out) { return guardedAwaiter(out, guardedNextFrame(out)); },
                                  {"released", "released"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace enginetest
