/*
 * Runs coroutine routines on a host component and compares the notes they leave with an exact
 * list, each note tagged with its frame, as in "tick@1". A test starts a routine, whose first step
 * runs inside the start call, then steps frames and checks the order of notes, the handle's done
 * state and the exception log. The parameterised suites repeat this for the kinds of wait, for
 * failures at different steps and for the ways a routine can be ended from outside. Small
 * waitables, operations and tasks let a test choose the frame in which a wait finishes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

#include "platform/engine/Destroy.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Task.h"
#include "tests/engine/EngineFixture.h"

namespace enginetest {
namespace {

using engine::Routine;
using engine::RoutineHandle;
using Strings = std::vector<std::string>;

// Waits once on `wait`, noting the frame before and after.
template <class W>
Routine waitOnce(Strings* out, W wait) {
    // `wait` is taken by value, so it lives in the coroutine frame and is still there when the
    // routine resumes in a later frame.
    out->push_back(at("before"));
    co_await std::move(wait);
    out->push_back(at("after"));
}

// Keeps a routine waiting for its first `frames` questions.
class Countdown : public engine::Waitable {
public:
    explicit Countdown(int frames) : left_(frames) {}
    // The count drops before it is compared, so a start value of 3 answers true, true, false and
    // the wait ends at the third question.
    bool keepWaiting() override { return --left_ > 0; }

private:
    int left_;
};

// Answers what the test sets and counts the questions.
class Gate : public engine::Waitable {
public:
    bool keepWaiting() override {
        // Counted before answering, so the question that ends the wait is included.
        ++asked;
        return !open;
    }
    bool open = false;
    int asked = 0;
};

// Fails at the given step (0: inside the start call) unless `failAt` is negative.
Routine child(Strings* out, int failAt) {
    out->push_back(at("child start"));
    for (int step = 0;; ++step) {
        // Tested before the normal exit, so a `failAt` of 2 throws in the step that would
        // otherwise end the routine. With -1 the child waits at steps 0 and 1 and notes its end
        // two frames after its start.
        if (step == failAt) throw engine::Error("child failed");
        if (step == 2) break;
        co_await engine::nextFrame();
    }
    out->push_back(at("child end"));
}

Routine parent(Strings* out, int childFailsAt) {
    out->push_back(at("parent start"));
    co_await child(out, childFailsAt);
    out->push_back(at("parent resumed"));
}

Routine catchingParent(Strings* out, int childFailsAt) {
    try {
        co_await child(out, childFailsAt);
        // Reached only when the child ends normally; a child's exception comes out of the co_await
        // and goes to the handler below.
        out->push_back(at("parent resumed"));
    } catch (const engine::Error& e) {
        out->push_back(at(std::string("parent caught ") + e.what()));
    }
}

Routine waitOnHandle(Strings* out, RoutineHandle routine) {
    out->push_back(at("waiter start"));
    co_await routine;
    out->push_back(at("waiter resumed"));
}

Routine ticking(Strings* out) {
    // The loop never ends by itself, so the guard's "released" note appears only when the
    // coroutine frame is destroyed from outside. That is how the tests see that a stopped routine
    // gives up its frame.
    FrameGuard guard(out);
    for (;;) {
        out->push_back(at("tick"));
        co_await engine::nextFrame();
    }
}

// The component routines run on; "Blink" is in its routine table.
class Host : public engine::Component {
public:
    explicit Host(Strings* calls) : calls_(calls) {}

    Routine blink() {
        calls_->push_back(at("blink"));
        co_await engine::nextFrame();
        calls_->push_back(at("blink again"));
    }
    // Destroys its own object in its second step, then waits.
    Routine destroyOwnObject() {
        FrameGuard guard(calls_);
        calls_->push_back(at("tick"));
        co_await engine::nextFrame();
        calls_->push_back(at("destroying"));
        // This destroys the component whose routine is running, yet the coroutine frame has to
        // last until the next suspension. Resuming after that would read `calls_` through a
        // destroyed component, so the last note must never appear.
        engine::destroyImmediate(sceneObject());
        co_await engine::nextFrame();
        calls_->push_back(at("after destruction"));
    }

protected:
    const std::vector<engine::NamedRoutine>& routineTable() const override {
        // Static because the function returns a reference that must outlive the call; the table is
        // built once and shared by the hosts.
        static const std::vector<engine::NamedRoutine> table{engine::routineEntry("Blink", &Host::blink)};
        return table;
    }

private:
    Strings* calls_;
};

class RoutineTest : public EngineFixture {
protected:
    // `host` is initialised from `object`, so `object` must stay declared first. After a test
    // destroys the component, `host` dangles, while the handle `object` can still be compared with
    // null.
    RoutineTest() : object(engine::SceneObject::create("Host")), host(object->addComponent<Host>(&calls)) {}
    void frames(int count) {
        for (int i = 0; i < count; ++i)
            frame();
    }
    engine::Handle<engine::SceneObject> object;
    Host& host;
};

struct WaitCase {
    const char* name;
    // A factory and not a finished routine: parameter values are created before the fixture
    // exists, so the list to write to is known only once the test runs.
    std::function<Routine(Strings*)> start;
    double timeScale;
    double secondsPerFrame;
    long long resumeFrame; // 0: never within the frames run
};
// GoogleTest finds this by argument lookup and prints the case name in failure messages instead of
// the raw bytes of the struct.
void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.name;
}

class RoutineWaitTest : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaitTest, ResumesInTheExpectedFrame) {
    const WaitCase& c = GetParam();
    engine.frameLoop().setTimeScale(c.timeScale);
    host.startRoutine(c.start(&calls));
    EXPECT_EQ(calls, Strings{"before@0"});
    // The slowest finite case resumes in frame 8. The extra frames would expose a second resume,
    // and give the case with time standing still a chance to resume wrongly.
    for (int i = 0; i < 12; ++i)
        frame(c.secondsPerFrame);
    Strings expected{"before@0"};
    if (c.resumeFrame) expected.push_back("after@" + std::to_string(c.resumeFrame));
    EXPECT_EQ(calls, expected);
}

std::shared_ptr<ManualOperation> finishedOperation() {
    auto op = std::make_shared<ManualOperation>();
    // Finished before anyone waits on it. The wait still takes one frame, as the FinishedOperation
    // case expects frame 1 and not 0.
    op->succeed();
    return op;
}

// The frame numbers follow from wait time over time step. One scaled second at 0.25 per frame
// takes 4 frames; at half speed a frame adds 0.125, so it takes 8; at speed 0 it never ends. Real
// seconds ignore the scale and take 4 frames in each of those settings. A wait of zero seconds
// still gives up one frame.
INSTANTIATE_TEST_SUITE_P(
    EachWaitKind, RoutineWaitTest,
    ::testing::Values(
        WaitCase{"OneFrame", [](Strings* out) { return waitOnce(out, engine::nextFrame()); }, 1, 0.25, 1},
        WaitCase{"ScaledSeconds", [](Strings* out) { return waitOnce(out, engine::seconds(1)); }, 1, 0.25, 4},
        WaitCase{"ScaledSecondsAtHalfSpeed", [](Strings* out) { return waitOnce(out, engine::seconds(1)); },
                 0.5, 0.25, 8},
        WaitCase{"ScaledSecondsWhileTimeStands",
                 [](Strings* out) { return waitOnce(out, engine::seconds(0.25)); }, 0, 0.25, 0},
        WaitCase{"ZeroScaledSeconds", [](Strings* out) { return waitOnce(out, engine::seconds(0)); }, 1, 0.25,
                 1},
        WaitCase{"RealSeconds", [](Strings* out) { return waitOnce(out, engine::realSeconds(1)); }, 1, 0.25,
                 4},
        WaitCase{"RealSecondsAtHalfSpeed", [](Strings* out) { return waitOnce(out, engine::realSeconds(1)); },
                 0.5, 0.25, 4},
        WaitCase{"RealSecondsWhileTimeStands",
                 [](Strings* out) { return waitOnce(out, engine::realSeconds(1)); }, 0, 0.25, 4},
        WaitCase{"AnHourOfRealSecondsInOneFrame",
                 [](Strings* out) { return waitOnce(out, engine::realSeconds(3600)); }, 1, 3600, 1},
        WaitCase{"Until",
                 [](Strings* out) {
                     // Shared, so the count outlives this lambda and stays the same one if the
                     // condition is copied. The third question answers true, which gives frame 3.
                     auto asked = std::make_shared<int>(0);
                     return waitOnce(out, engine::until([asked] { return ++*asked == 3; }));
                 },
                 1, 0.25, 3},
        WaitCase{"OwnedWaitable",
                 [](Strings* out) {
                     // Passed as a shared pointer, so the waiting routine owns the waitable and no
                     // local has to stay alive for it.
                     return waitOnce(out, std::shared_ptr<engine::Waitable>(std::make_shared<Countdown>(3)));
                 },
                 1, 0.25, 3},
        WaitCase{"FinishedOperation", [](Strings* out) { return waitOnce(out, finishedOperation()); }, 1,
                 0.25, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// Completes an operation in its update hook of a given frame.
class Completer : public engine::Component {
public:
    Completer(Strings* calls, std::shared_ptr<ManualOperation> op, long long frame, bool fails)
        : calls_(calls), op_(std::move(op)), frame_(frame), fails_(fails) {}
    void onUpdate() override {
        // Acts in a single frame, since the frame count only grows. A completer left on the object
        // by an earlier loop pass therefore does not fire again.
        if (engine::Engine::current().frameLoop().frameCount() != frame_) return;
        calls_->push_back(at("finish"));
        if (fails_)
            op_->fail("no network");
        else
            op_->succeed();
    }

private:
    Strings* calls_;
    std::shared_ptr<ManualOperation> op_;
    long long frame_;
    bool fails_;
};

Routine waitOperation(Strings* out, std::shared_ptr<ManualOperation> op) {
    out->push_back(at("before"));
    co_await op;
    // A failed operation does not throw at the co_await; the routine resumes either way and has to
    // read the outcome from the operation.
    out->push_back(at("after, error '" + op->error() + "'"));
}

TEST_F(RoutineTest, OperationWaitResumesInTheRoutinePhaseOfTheFrameItFinishes) {
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failed operation" : "succeeded operation");
        calls.clear();
        auto op = std::make_shared<ManualOperation>();
        // Counted from the current frame because both passes share one engine: the first starts at
        // 0 and finishes at 3, the second starts at 5 and finishes at 8. The finish comes from an
        // update hook and the routine resumes with the same frame number, so waits are checked
        // after updates.
        long long finishFrame = engine.frameLoop().frameCount() + 3;
        object->addComponent<Completer>(&calls, op, finishFrame, fails);
        long long startFrame = engine.frameLoop().frameCount();
        host.startRoutine(waitOperation(&calls, op));
        frames(5);
        std::string error = fails ? "no network" : "";
        EXPECT_EQ(calls,
                  (Strings{"before@" + std::to_string(startFrame), "finish@" + std::to_string(finishFrame),
                           "after, error '" + error + "'@" + std::to_string(finishFrame)}));
    }
}

Routine waitOnGate(Strings* out, Gate& gate) {
    out->push_back(at("before"));
    // The gate is awaited by reference and belongs to the test, so it must stay alive until the
    // wait has ended.
    co_await gate;
    out->push_back(at("after"));
}

TEST_F(RoutineTest, WaitableIsAskedOncePerFrameAndAResetChangesNothing) {
    Gate gate;
    host.startRoutine(waitOnGate(&calls, gate));
    // The start call runs the routine up to its wait without asking; the first question comes in
    // the next frame.
    EXPECT_EQ(gate.asked, 0);
    frames(3);
    EXPECT_EQ(gate.asked, 3);
    // The wait goes on as before: the next frame asks once more, making 4, and the routine stays
    // suspended.
    gate.reset();
    frame();
    EXPECT_EQ(gate.asked, 4);
    EXPECT_EQ(calls, Strings{"before@0"});
    gate.open = true;
    frames(2);
    // Of the two frames just run only the first asks, because the open gate ends the wait at frame
    // 5.
    EXPECT_EQ(gate.asked, 5);
    EXPECT_EQ(calls, (Strings{"before@0", "after@5"}));
}

TEST_F(RoutineTest, FirstStepRunsInsideTheStartCall) {
    RoutineHandle routine = host.startRoutine(ticking(&calls));
    EXPECT_EQ(calls, Strings{"tick@0"});
    EXPECT_FALSE(routine.isDone());
    frames(2);
    EXPECT_EQ(calls, (Strings{"tick@0", "tick@1", "tick@2"}));
}

TEST_F(RoutineTest, StartsByNameFromTheClassTable) {
    RoutineHandle routine = host.startRoutine("Blink");
    EXPECT_EQ(calls, Strings{"blink@0"});
    frames(2);
    EXPECT_EQ(calls, (Strings{"blink@0", "blink again@1"}));
    // `blink` has a single wait, so it finishes in frame 1; the second frame shows that nothing
    // runs after the end.
    EXPECT_TRUE(routine.isDone());
}

TEST_F(RoutineTest, UnknownRoutineNameFails) {
    try {
        host.startRoutine("Missing");
        FAIL() << "no error";
    } catch (const engine::Error& e) {
        EXPECT_STREQ(e.what(), "no routine named 'Missing' on this component");
    }
    EXPECT_TRUE(calls.empty());
}

TEST_F(RoutineTest, ChildRoutineStartedByAwaitingIt) {
    host.startRoutine(parent(&calls, -1));
    EXPECT_EQ(calls, (Strings{"parent start@0", "child start@0"}));
    frames(4);
    // The child ends and the parent resumes in the same frame, so awaiting a child adds no frame
    // beyond the child's own two waits. Its first step likewise runs within the parent's start
    // call.
    EXPECT_EQ(calls, (Strings{"parent start@0", "child start@0", "child end@2", "parent resumed@2"}));
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(RoutineTest, WaitOnARoutineHandle) {
    RoutineHandle started = host.startRoutine(child(&calls, -1));
    RoutineHandle waiter = host.startRoutine(waitOnHandle(&calls, started));
    frames(1);
    // One frame in, the child is still at its second wait, so the waiter must be pending too. Both
    // finish in frame 2.
    EXPECT_FALSE(waiter.isDone());
    frames(2);
    EXPECT_EQ(calls, (Strings{"child start@0", "waiter start@0", "child end@2", "waiter resumed@2"}));
    EXPECT_TRUE(waiter.isDone());

    calls.clear();
    host.startRoutine(waitOnHandle(&calls, started)); // already done: the next frame
    frame();
    EXPECT_EQ(calls, (Strings{"waiter start@3", "waiter resumed@4"}));
}

struct ChildFailure {
    const char* name;
    int failAt;
    Strings calls;
};
void PrintTo(const ChildFailure& c, std::ostream* os) {
    *os << c.name;
}

class ChildFailureTest : public RoutineTest, public ::testing::WithParamInterface<ChildFailure> {};

// The exception passes from the child through the parent, which does not catch it, and must be
// logged once and not once per routine. With `failAt` 0 this all happens within startRoutine,
// which still returns a handle, already done.
TEST_P(ChildFailureTest, ReachesTheWaitingParentWhichEndsAndIsLoggedOnce) {
    RoutineHandle routine = host.startRoutine(parent(&calls, GetParam().failAt));
    frames(5);
    EXPECT_EQ(calls, GetParam().calls);
    EXPECT_EQ(log.texts(engine::LogLevel::Exception), Strings{"child failed"});
    EXPECT_EQ(log.entries.size(), 1u);
    EXPECT_TRUE(routine.isDone());
}

TEST_P(ChildFailureTest, CanBeCaughtByTheParent) {
    host.startRoutine(catchingParent(&calls, GetParam().failAt));
    frames(5);
    ASSERT_FALSE(calls.empty());
    // Compares only the start of the note, because the frame differs between the cases: 0 when the
    // first step fails, 2 when the later one does.
    EXPECT_EQ(calls.back().rfind("parent caught child failed@", 0), 0u) << calls.back();
    EXPECT_TRUE(log.entries.empty());
}

// Both cases expect the same notes, since the child writes nothing between its start and its end.
// They differ in whether the throw comes inside the start call or after two waits.
INSTANTIATE_TEST_SUITE_P(
    Routines, ChildFailureTest,
    ::testing::Values(ChildFailure{"InItsFirstStep", 0, {"parent start@0", "child start@0"}},
                      ChildFailure{"InALaterStep", 2, {"parent start@0", "child start@0"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, ChildFailingOnAHandleWaitReachesTheWaiter) {
    RoutineHandle started = host.startRoutine(child(&calls, 1));
    host.startRoutine(waitOnHandle(&calls, started));
    frames(3);
    // The child fails in frame 1 and its exception comes out of the waiter's co_await, so "waiter
    // resumed" is missing. Two routines end through one exception, yet a single log entry is
    // expected.
    EXPECT_EQ(calls, (Strings{"child start@0", "waiter start@0"}));
    EXPECT_EQ(log.texts(engine::LogLevel::Exception), Strings{"child failed"});
    EXPECT_EQ(log.entries.size(), 1u);
}

Routine failing(int failAt) {
    for (int step = 0;; ++step) {
        if (step == failAt) throw engine::Error("routine failed");
        co_await engine::nextFrame();
    }
}

Routine failingCondition() {
    // The exception is thrown by the condition while it is being asked, not by a statement of the
    // routine, and must still end the routine and be logged like any other failure.
    co_await engine::until([]() -> bool { throw engine::Error("routine failed"); });
}

struct FailureCase {
    const char* name;
    std::function<Routine()> start;
};
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class RoutineFailureTest : public RoutineTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(RoutineFailureTest, LogsOneExceptionEntryAndEnds) {
    RoutineHandle routine = host.startRoutine(GetParam().start());
    frames(4);
    EXPECT_EQ(log.texts(engine::LogLevel::Exception), Strings{"routine failed"});
    EXPECT_EQ(log.entries.size(), 1u);
    EXPECT_TRUE(routine.isDone());
}

INSTANTIATE_TEST_SUITE_P(Routines, RoutineFailureTest,
                         ::testing::Values(FailureCase{"InTheStartCall", [] { return failing(0); }},
                                           FailureCase{"InALaterStep", [] { return failing(2); }},
                                           FailureCase{"InAWaitCondition",
                                                       [] { return failingCondition(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

struct EndCase {
    const char* name;
    std::function<void(Host&, RoutineHandle&)> end;
    Strings calls;
};
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class RoutineEndTest : public RoutineTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(RoutineEndTest, NeverResumesAndReleasesItsFrame) {
    // The routine has noted frames 0 and 1 when the case ends it. The three frames that follow
    // would show any further tick.
    RoutineHandle routine = host.startRoutine(ticking(&calls));
    frame();
    GetParam().end(host, routine);
    frames(3);
    EXPECT_EQ(calls, GetParam().calls);
    EXPECT_TRUE(routine.isDone());
    // Being ended from outside is not a failure, so nothing may be logged.
    EXPECT_TRUE(log.entries.empty());
}

// The cases that act at once release the frame before another tick. A deferred destroy is
// requested between frames, so the object lives through the next one: "tick@2" comes first and
// "released" follows at the end of that frame.
INSTANTIATE_TEST_SUITE_P(
    Routines, RoutineEndTest,
    ::testing::Values(EndCase{"ComponentDestroyedAtOnce",
                              [](Host& h, RoutineHandle&) { engine::destroyImmediate(h); },
                              {"tick@0", "tick@1", "released"}},
                      EndCase{"ObjectDestroyedAtOnce",
                              [](Host& h, RoutineHandle&) { engine::destroyImmediate(h.sceneObject()); },
                              {"tick@0", "tick@1", "released"}},
                      EndCase{"ObjectDestroyedAtTheEndOfTheFrame",
                              [](Host& h, RoutineHandle&) { engine::destroy(h.sceneObject()); },
                              {"tick@0", "tick@1", "tick@2", "released"}},
                      EndCase{"StoppedThroughItsHandle",
                              [](Host&, RoutineHandle& r) { r.stop(); },
                              {"tick@0", "tick@1", "released"}},
                      EndCase{"AllRoutinesOfTheComponentStopped",
                              [](Host& h, RoutineHandle&) { h.stopAllRoutines(); },
                              {"tick@0", "tick@1", "released"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, RoutineThatDestroysItsOwnComponentEndsThere) {
    RoutineHandle routine = host.startRoutine(host.destroyOwnObject());
    frames(3);
    // The routine suspends once more after destroying its object, and its frame is released
    // without a resume, so "after destruction" is absent.
    EXPECT_EQ(calls, (Strings{"tick@0", "destroying@1", "released"}));
    EXPECT_TRUE(routine.isDone());
    EXPECT_EQ(object, nullptr);
}

TEST_F(RoutineTest, StoppingOneRoutineLeavesTheOthers) {
    Strings other;
    RoutineHandle first = host.startRoutine(ticking(&calls));
    RoutineHandle second = host.startRoutine(ticking(&other));
    first.stop();
    frame();
    // Stopped before any frame ran, so there is no "tick@1"; the second routine on the same
    // component keeps ticking.
    EXPECT_EQ(calls, (Strings{"tick@0", "released"}));
    EXPECT_EQ(other, (Strings{"tick@0", "tick@1"}));
    second.stop(); // its frame notes into `other`, which ends before the engine
}

engine::Task<int> valueAfter(std::shared_ptr<ManualOperation> op, int value) {
    co_await op;
    // Waiting on the operation does not raise its failure, so the task checks the result and turns
    // a failure into an exception, which the task then hands to whoever awaits it.
    if (!op->succeeded()) throw engine::Error("task failed: " + op->error());
    co_return value;
}

Routine waitTask(Strings* out, std::shared_ptr<ManualOperation> op) {
    try {
        int value = co_await valueAfter(op, 42);
        out->push_back(at("value " + std::to_string(value)));
    } catch (const engine::Error& e) {
        out->push_back(at(e.what()));
    }
}

TEST_F(RoutineTest, WaitsOnATaskAndTakesItsValueOrFailure) {
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failed task" : "finished task");
        calls.clear();
        auto op = std::make_shared<ManualOperation>();
        host.startRoutine(waitTask(&calls, op));
        frame();
        EXPECT_TRUE(calls.empty());
        if (fails)
            op->fail("no network");
        else
            op->succeed();
        frame();
        // Read after the last frame, since the passes share one engine: the first result comes in
        // frame 2, the second in frame 4. The operation, the task and the routine all finish
        // within the one frame after the operation completes.
        std::string frameNo = std::to_string(engine.frameLoop().frameCount());
        EXPECT_EQ(calls, Strings{(fails ? "task failed: no network@" : "value 42@") + frameNo});
    }
    EXPECT_TRUE(log.entries.empty());
}

// Waits on a task that something else holds.
Routine waitOn(Strings* out, engine::Task<int>& task) {
    try {
        // The reference is used only when the wait begins, which happens inside the start call;
        // from then on the wait must hold the task by itself.
        int value = co_await task;
        out->push_back(at("value " + std::to_string(value)));
    } catch (const engine::Error& e) {
        out->push_back(at(e.what()));
    }
}

TEST_F(RoutineTest, WaitsOnItsOwnCopyOfATaskWhoseHolderIsGone) {
    struct Holder {
        engine::Task<int> task;
    };
    auto op = std::make_shared<ManualOperation>();
    auto holder = std::make_unique<Holder>(Holder{valueAfter(op, 42)});
    host.startRoutine(waitOn(&calls, holder->task));
    // Frees the holder while the routine is suspended, leaving its `task` reference dangling. The
    // value 42 still arrives because the wait keeps its own hold on the task's state.
    holder.reset();
    frame();
    op->succeed();
    frame();
    EXPECT_EQ(calls, Strings{"value 42@" + std::to_string(engine.frameLoop().frameCount())});
}

engine::Task<int> guardedValue(engine::CancelToken token) {
    co_await engine::guarded(std::move(token), engine::nextFrame());
    co_return 7;
}

TEST_F(RoutineTest, WaitingOnATaskWhoseCancelSourceWentFailsWithTheCancellation) {
    // Optional, so the source can be destroyed in the middle of the test while the task that holds
    // its token is still waiting.
    auto source = std::make_optional<engine::CancelSource>();
    engine::Task<int> task = guardedValue(source->token());
    host.startRoutine(waitOn(&calls, task));
    source.reset();
    frame(); // releases the task
    frame();
    EXPECT_EQ(calls, Strings{"the task was cancelled before it finished@" +
                             std::to_string(engine.frameLoop().frameCount())});
    EXPECT_TRUE(task.failed());
    // The routine catches the cancellation as an engine::Error and notes it, so nothing reaches
    // the log.
    EXPECT_TRUE(log.entries.empty());
}

} // namespace
} // namespace enginetest
