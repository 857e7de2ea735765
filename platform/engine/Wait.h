// What routines and tasks wait for, and the one record of a wait that the frame loop keeps for both.
// A wait begins in a frame and ends in a later one; a timed wait notes its end time once, when it begins.
// Main thread only.
#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <utility>
#include <variant>

#include "platform/engine/AsyncOperation.h"

namespace engine {

struct RoutineState;

// An object a routine can wait on: asked once per frame whether the routine keeps waiting.
class Waitable {
public:
    virtual ~Waitable() = default;
    virtual bool keepWaiting() = 0;
    // A reset request; waits built on this interface do nothing with it.
    virtual void reset() {}
    // A shared owner of this object, held by a wait on it by reference; none by default.
    virtual std::shared_ptr<Waitable> shareForWait() { return nullptr; }
};

struct NextFrameWait {};
struct ScaledSecondsWait {
    double seconds;
};
struct RealSecondsWait {
    double seconds;
};

// Wait for the next frame (routines and tasks).
inline NextFrameWait nextFrame() {
    return {};
}
// Wait for `seconds` of scaled time (routines and tasks).
inline ScaledSecondsWait seconds(double seconds) {
    return {seconds};
}
// Wait for `seconds` of real time, unaffected by the time scale (routines and tasks).
inline RealSecondsWait realSeconds(double seconds) {
    return {seconds};
}

// Waits until `condition` answers true (asked once per frame; routines).
struct UntilWait {
    std::function<bool()> condition;
};
inline UntilWait until(std::function<bool()> condition) {
    return {std::move(condition)};
}

// Read side of a cancel flag: the tasks' waits that it guards see it. A default token is never cancelled.
class CancelToken {
public:
    CancelToken() = default;
    bool cancelled() const { return flag_ && *flag_; }

private:
    friend class CancelSource;
    explicit CancelToken(std::shared_ptr<const bool> flag) : flag_(std::move(flag)) {}
    std::shared_ptr<const bool> flag_;
};

// Owns a cancel flag and cancels its tokens when it goes: an owner whose tasks must not go on after it
// holds one (a member) and guards their waits with its token.
class CancelSource {
public:
    CancelSource() = default;
    ~CancelSource() { cancel(); }
    CancelSource(const CancelSource&) = delete;
    CancelSource& operator=(const CancelSource&) = delete;

    void cancel() { *flag_ = true; }
    bool cancelled() const { return *flag_; }
    CancelToken token() const { return CancelToken(flag_); }

private:
    std::shared_ptr<bool> flag_ = std::make_shared<bool>(false);
};

namespace detail {

struct OperationWait {
    std::shared_ptr<AsyncOperation> operation;
};
struct RoutineWait {
    std::shared_ptr<RoutineState> routine;
};
struct WaitableWait {
    Waitable* waitable;
    std::shared_ptr<Waitable> keepAlive;
};
using Wait = std::variant<std::monostate, NextFrameWait, ScaledSecondsWait, RealSecondsWait, UntilWait,
                          OperationWait, RoutineWait, WaitableWait>;

// One wait as the frame loop records it.
struct WaitRecord {
    Wait wait;
    long long frame = 0; // the frame in which it began
    double until = 0;    // end time of a timed wait (scaled or real time, by its kind)
};

// A task suspended on a wait. It owns the task's coroutine until it is resumed or released (dropped
// unresumed, it destroys the coroutine, which releases the frame and those of the tasks awaiting it).
struct TaskWait {
    TaskWait(WaitRecord record, std::coroutine_handle<> coroutine, CancelToken token)
        : record(std::move(record)), coroutine(coroutine), token(std::move(token)) {}
    ~TaskWait() {
        if (coroutine) coroutine.destroy();
    }
    TaskWait(const TaskWait&) = delete;
    TaskWait& operator=(const TaskWait&) = delete;

    WaitRecord record;
    std::coroutine_handle<> coroutine;
    CancelToken token; // once cancelled, the task is released instead of resumed
};

// Resumes the task at once, or releases it when its token is cancelled; nothing when it already went on.
void resumeTask(TaskWait& wait);
// Destroys the task's frame without resuming it; nothing when it already went on.
void releaseTask(TaskWait& wait);
// Resumes the task at the frame loop's next drain of main-thread actions (at once when no engine runs).
void queueTaskResume(const std::shared_ptr<TaskWait>& wait);

} // namespace detail
} // namespace engine
