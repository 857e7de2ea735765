// The frame loop: one step() is one frame. Order inside a frame: queued main-thread actions, frame
// services (the package system's network pump), start hooks, update hooks, routines, continuations that
// waited for the next frame or a time, queued actions again, then deferred destruction. Main thread only.
#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/Routine.h"

namespace engine {

class Engine;

class FrameLoop {
public:
    FrameLoop(Engine& engine, std::shared_ptr<Clock> clock);

    // Runs one frame.
    void step();
    // Runs `frames` frames, advancing a manual clock by `secondsPerFrame` before each (tests).
    void run(int frames, double secondsPerFrame = 1.0 / 60);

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
    // Resumes `coroutine` in the next frame (tasks waiting for a frame).
    void resumeNextFrame(std::coroutine_handle<> coroutine);
    // Resumes `coroutine` in the first later frame in which `seconds` of real (or scaled) time have passed.
    void resumeAfter(std::coroutine_handle<> coroutine, double seconds, bool realTime);
    // Drops every routine, and destroys the coroutines still waiting for a frame or a time (shut-down).
    void stopAllRoutines();
    void stopRoutinesOf(const Component& owner);

private:
    void updateTime();
    void runServices();
    void runComponents();
    void runRoutines();
    void resumeWaitingContinuations();
    void resume(RoutineState& state);
    void resumeWaitersOf(const RoutineState& finished);
    bool waitIsOver(RoutineState& state);
    void releaseContinuations();

    struct TimedContinuation {
        std::coroutine_handle<> coroutine;
        long long frame; // the frame in which the wait began
        double until;
        bool realTime;
    };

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
    std::vector<std::shared_ptr<RoutineState>> routines_;
    std::vector<std::coroutine_handle<>> nextFrame_;
    std::vector<TimedContinuation> timed_;
};

} // namespace engine
