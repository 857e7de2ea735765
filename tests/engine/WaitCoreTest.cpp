/*
 * Checks at which point of a frame waiting routines and tasks go on, in which order, and how a
 * cancel token stops a guarded wait. Components finish operations or start routines from their
 * update hooks, while coroutines append entries stamped with the frame number, so the lists show
 * the order within a frame and across frames. The last tests run four kinds of wait through
 * engine::guarded with a source that lives, is destroyed or was cancelled beforehand, and check
 * whether the body goes on or its frame is released.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Task.h"
#include "tests/engine/EngineFixture.h"

namespace enginetest {
namespace {

using engine::Routine;
using engine::Task;
using Strings = std::vector<std::string>;

// Has the same single wait as taskAwaiting, so the lists compare how a routine and a task are
// resumed and nothing else.
Routine routineAwaiting(Strings* out, std::shared_ptr<ManualOperation> op) {
    co_await op;
    out->push_back(at("routine resumed"));
}

Task<> taskAwaiting(Strings* out, std::shared_ptr<ManualOperation> op) {
    co_await op;
    out->push_back(at("task resumed"));
}

// Does not end by itself. Its entry marks the point in each frame where routines waiting for the
// next frame go on.
Routine ticking(Strings* out) {
    for (;;) {
        co_await engine::nextFrame();
        out->push_back(at("tick"));
    }
}

// Notes its update hook, and finishes an operation there in a given frame.
class Finisher : public engine::Component {
public:
    Finisher(Strings* calls, std::shared_ptr<ManualOperation> op, long long frame)
        : calls_(calls), op_(std::move(op)), frame_(frame) {}
    void onUpdate() override {
        calls_->push_back(at("update"));
        // The update is noted before the operation finishes, so whatever the completion causes
        // comes later in the list. A frame_ of 0 matches no update here, since the first one runs
        // in frame 1; the test then finishes the operation itself.
        if (engine::Engine::current().frameLoop().frameCount() == frame_) op_->succeed();
    }

private:
    Strings* calls_;
    std::shared_ptr<ManualOperation> op_;
    long long frame_;
};

struct OperationCase {
    const char* name;
    long long finishFrame; // 0: between frames 1 and 2
    Strings calls;
};
void PrintTo(const OperationCase& c, std::ostream* os) {
    *os << c.name;
}

class OperationResumeTest : public EngineFixture, public ::testing::WithParamInterface<OperationCase> {};

// Waiting routines and tasks go on at the same point of the frame, in the order they began waiting.
TEST_P(OperationResumeTest, RoutinesAndTasksResumeAtTheSamePointOfTheFrame) {
    const OperationCase& c = GetParam();
    auto op = std::make_shared<ManualOperation>();
    auto object = engine::SceneObject::create("Host");
    object->addComponent<Finisher>(&calls, op, c.finishFrame);
    // The routine starts waiting on op before the task does, and both expected lists keep that
    // order.
    object->addComponent<Recorder>().startRoutine(routineAwaiting(&calls, op));
    Task<> task = taskAwaiting(&calls, op);
    object->addComponent<Recorder>().startRoutine(ticking(&calls));
    frame();
    // One frame has run by now, so this falls between frames 1 and 2, outside any hook.
    if (c.finishFrame == 0) op->succeed();
    frame();
    frame();
    EXPECT_EQ(calls, c.calls);
    EXPECT_TRUE(task.isDone());
}

// Finished in the update hook of frame 2, the operation lets both waiters go on in that same
// frame, after "tick@2". Finished between the frames, it lets them go on in frame 2 as well, but
// ahead of "update@2".
INSTANTIATE_TEST_SUITE_P(
    Waits, OperationResumeTest,
    ::testing::Values(OperationCase{"FinishedInAnUpdateHook",
                                    2,
                                    {"update@1", "tick@1", "update@2", "tick@2", "routine resumed@2",
                                     "task resumed@2", "update@3", "tick@3"}},
                      OperationCase{"FinishedBetweenFrames",
                                    0,
                                    {"update@1", "tick@1", "routine resumed@2", "task resumed@2", "update@2",
                                     "tick@2", "update@3", "tick@3"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Starts a routine on an operation that is already done, from its update hook in frame 2.
class LateStarter : public engine::Component {
public:
    explicit LateStarter(Strings* calls) : calls_(calls) {}
    void onUpdate() override {
        // Acts in one frame only, so a single routine is started over the three frames of the
        // test.
        if (engine::Engine::current().frameLoop().frameCount() != 2) return;
        auto op = std::make_shared<ManualOperation>();
        op->succeed();
        startRoutine(routineAwaiting(calls_, op));
    }

private:
    Strings* calls_;
};

Task<> nextFrameThenNote(Strings* out, const char* name) {
    co_await engine::nextFrame();
    out->push_back(at(name));
}

Task<> secondsThenNote(Strings* out, const char* name) {
    // Zero seconds still wait for a frame, so the entry reads "@1" although no time has to pass.
    co_await engine::seconds(0);
    out->push_back(at(name));
}

class WaitListTest : public EngineFixture {};

TEST_F(WaitListTest, ARoutineTakesAtMostOneStepPerFrameOnAFinishedOperation) {
    engine::SceneObject::create("Host")->addComponent<LateStarter>(&calls);
    for (int i = 0; i < 3; ++i)
        frame();
    // The operation was done before the routine awaited it in frame 2, yet the routine does not
    // run straight through: the step after the wait comes one frame later.
    EXPECT_EQ(calls, Strings{"routine resumed@3"});
}

TEST_F(WaitListTest, TasksWhoseWaitEndsInOneFrameResumeInTheOrderTheyBeganWaiting) {
    Task<> first = secondsThenNote(&calls, "timed");
    // Placed between two timed waits, so resuming all waits of one kind before the other would
    // give a different list.
    Task<> second = nextFrameThenNote(&calls, "next frame");
    Task<> third = secondsThenNote(&calls, "timed again");
    frame();
    EXPECT_EQ(calls, (Strings{"timed@1", "next frame@1", "timed again@1"}));
}

// A task that notes when it goes on after a guarded wait, and when its frame is released.
template <class W>
Task<> guardedStep(Strings* out, engine::CancelToken token, W wait) {
    // Destroyed after the last statement of the body, so "released" follows "went on" in a normal
    // run; in a cancelled one it is the only entry.
    FrameGuard guard(out);
    co_await engine::guarded(std::move(token), std::move(wait));
    out->push_back(at("went on"));
}

// Catches nothing: the cancellation of inner ends this task too, and its entry would show that it
// wrongly went on.
Task<> awaiter(Strings* out, Task<> inner) {
    co_await inner;
    out->push_back("awaiter went on");
}

struct GuardCase {
    const char* name;
    std::function<Task<>(Strings*, engine::CancelToken, std::shared_ptr<ManualOperation>)> start;
};
void PrintTo(const GuardCase& c, std::ostream* os) {
    *os << c.name;
}

// The functions share one signature so that a single test body covers the four waits; those that
// need no operation ignore the last argument.
std::vector<GuardCase> guardCases() {
    return {
        {"NextFrame",
         [](Strings* out, auto token, auto) { return guardedStep(out, token, engine::nextFrame()); }},
        {"ScaledSeconds",
         [](Strings* out, auto token, auto) { return guardedStep(out, token, engine::seconds(1)); }},
        {"RealSeconds",
         [](Strings* out, auto token, auto) { return guardedStep(out, token, engine::realSeconds(1)); }},
        {"Operation", [](Strings* out, auto token, auto op) { return guardedStep(out, token, op); }},
    };
}

class GuardedWaitTest : public EngineFixture, public ::testing::WithParamInterface<GuardCase> {
protected:
    // A released task is done, failed as cancelled.
    static void expectCancelled(const Task<>& task) {
        // A failed ASSERT returns from this function only, so result() is not read from a task
        // that has not failed, while the calling test carries on.
        ASSERT_TRUE(task.failed());
        try {
            task.result();
            ADD_FAILURE() << "no failure";
        } catch (const engine::Error& e) {
            EXPECT_STREQ(e.what(), "the task was cancelled before it finished");
        }
    }
};

TEST_P(GuardedWaitTest, GoesOnWhileTheSourceLives) {
    engine::CancelSource source;
    auto op = std::make_shared<ManualOperation>();
    Task<> task = GetParam().start(&calls, source.token(), op);
    op->succeed();
    // Three frames of 0.5 seconds make 1.5 seconds, enough for the one-second waits, which end in
    // frame 2. The frame differs from case to case, so only the part up to "@" is compared below.
    for (int i = 0; i < 3; ++i)
        frame(0.5);
    EXPECT_TRUE(task.isDone());
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].rfind("went on@", 0), 0u) << calls[0];
    EXPECT_EQ(calls[1], "released");
}

TEST_P(GuardedWaitTest, NeverGoesOnOnceTheSourceIsGoneAndReleasesTheTaskAndItsAwaiterInTheNextFrame) {
    for (bool operationFinishes : {false, true}) {
        SCOPED_TRACE(operationFinishes ? "its operation finishes" : "its operation never finishes");
        calls.clear();
        auto op = std::make_shared<ManualOperation>();
        // Held in an optional so that the test can destroy the source while the task still holds
        // its token.
        auto source = std::make_optional<engine::CancelSource>();
        Task<> task = awaiter(&calls, GetParam().start(&calls, source->token(), op));
        source.reset();
        if (operationFinishes) op->succeed();
        // Losing the source releases nothing inside the call, even if the operation has finished
        // as well; the frame goes away in the next frame().
        EXPECT_TRUE(calls.empty());
        // A quarter of a second is too short for the one-second waits, so in those cases the
        // release cannot come from the wait running out.
        frame(0.25);
        EXPECT_EQ(calls, Strings{"released"});
        // Three more seconds take the timed waits past their end, which must neither resume the
        // task nor release it a second time.
        for (int i = 0; i < 3; ++i)
            frame(1);
        EXPECT_EQ(calls, Strings{"released"});
        // task is the outer awaiter, so this shows that the cancellation has passed from the inner
        // task up to it.
        expectCancelled(task);
    }
    EXPECT_TRUE(log.entries.empty());
}

TEST_P(GuardedWaitTest, ACancelledTokenStopsTheTaskAtItsFirstGuardedWait) {
    engine::CancelSource source;
    source.cancel();
    auto op = std::make_shared<ManualOperation>();
    op->succeed(); // even a finished operation does not let it go on
    Task<> task = GetParam().start(&calls, source.token(), op);
    frame();
    frame();
    // The body did start, since the guard was made, but it got no further than its first guarded
    // wait.
    EXPECT_EQ(calls, Strings{"released"});
    expectCancelled(task);
}

INSTANTIATE_TEST_SUITE_P(Tasks, GuardedWaitTest, ::testing::ValuesIn(guardCases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace enginetest
