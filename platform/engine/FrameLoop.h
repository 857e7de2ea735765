// The frame loop: one step() is one frame. Order inside a frame: queued main-thread actions (among them the
// resumes of routines and tasks whose operation finished since the last drain, in the order the operations
// finished), frame services (the package system's network pump), start hooks, update hooks, routines whose
// wait is over (in the order they were started), tasks whose wait for a frame or a time is over (in the
// order they began waiting), queued actions again, then deferred destruction. Main thread only.
#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Wait.h"

namespace engine {

class Engine;

class FrameLoop {
public:
    FrameLoop(Engine& engine, std::shared_ptr<Clock> clock);

    // Runs one frame.
    void step();

    long long frameCount() const { return frame_; }
    // Scaled time since start-up, advanced by every frame's delta times the time scale.
    double time() const { return scaledTime_; }
    double deltaTime() const { return deltaTime_; }
    double timeScale() const { return timeScale_; }
    void setTimeScale(double scale) { timeScale_ = scale; }
    // Real seconds since the engine started.
    double realtimeSinceStartup() const;
    Clock& clock() { return *clock_; }

    // Runs `service` once per frame before the update hooks; answers an id for removeFrameService.
    int addFrameService(std::function<void()> service);
    void removeFrameService(int id);

    RoutineHandle startRoutine(Component& owner, Routine routine);
    // Starts a routine into a prepared state (a routine that another one waits on).
    RoutineHandle startAwaitedRoutine(Component& owner, Routine routine, std::shared_ptr<RoutineState> state);
    // Makes `wait` the current wait of a routine, begun in this frame.
    void beginWait(RoutineState& routine, detail::Wait wait);
    // Suspends a task on `wait` (a frame, a time or an operation), begun in this frame; once `token` is
    // cancelled the task is released instead of resumed.
    void beginWait(std::coroutine_handle<> task, detail::Wait wait, CancelToken token);
    // Drops every routine and releases every task waiting in the loop, for a frame, a time or an operation
    // (shut-down): none is resumed, each is cancelled. A task whose turn on the main thread is queued is
    // released when the queue goes with the engine.
    void stopAllRoutines();
    void stopRoutinesOf(const Component& owner);

private:
    // One entry of the list of waits: a routine (in its place for as long as it runs) or a task's wait.
    struct Waiter {
        std::shared_ptr<RoutineState> routine;
        std::shared_ptr<detail::TaskWait> task;
    };

    void updateTime();
    void runServices();
    void runComponents();
    void runRoutines();
    void runTasks();
    detail::WaitRecord record(detail::Wait wait) const;
    bool isOver(const detail::WaitRecord& record) const;
    void resume(RoutineState& state);
    void resumeWaitersOf(const RoutineState& finished);
    static void queueResumeAfter(std::weak_ptr<RoutineState> routine, const AsyncOperation* operation);
    void resumeAfter(const std::weak_ptr<RoutineState>& routine, const AsyncOperation* operation);

    Engine& engine_;
    std::shared_ptr<Clock> clock_;
    double startReal_;
    double lastReal_;
    double scaledTime_ = 0;
    double deltaTime_ = 0;
    double timeScale_ = 1;
    long long frame_ = 0;
    int nextServiceId_ = 1;
    std::vector<std::pair<int, std::function<void()>>> services_;
    std::vector<Waiter> waits_;
};

} // namespace engine
