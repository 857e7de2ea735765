#include "platform/engine/FrameLoop.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Lifecycle.h"
#include "platform/engine/Log.h"

namespace engine {

FrameLoop::FrameLoop(Engine& engine, std::shared_ptr<Clock> clock)
    : engine_(engine), clock_(clock ? std::move(clock) : std::make_shared<SteadyClock>()),
      startReal_(clock_->now()), lastReal_(startReal_) {}

void FrameLoop::step() {
    ++frame_;
    updateTime();
    engine_.mainThreadQueue().drain();
    runServices();
    runComponents();
    runRoutines();
    resumeWaitingContinuations();
    engine_.mainThreadQueue().drain();
    engine_.scenes().runDeferredDestruction();
    engine_.scenes().freeBuried();
}

void FrameLoop::run(int frames, double secondsPerFrame) {
    for (int i = 0; i < frames; ++i) {
        if (auto* manual = dynamic_cast<ManualClock*>(clock_.get())) manual->advance(secondsPerFrame);
        step();
    }
}

double FrameLoop::realtimeSinceStartup() const {
    return clock_->now() - startReal_;
}

void FrameLoop::updateTime() {
    double now = clock_->now();
    deltaTime_ = (now - lastReal_) * timeScale_;
    lastReal_ = now;
    scaledTime_ += deltaTime_;
}

int FrameLoop::addFrameService(std::function<void()> service) {
    int id = nextServiceId_++;
    services_.emplace_back(id, std::move(service));
    return id;
}

void FrameLoop::removeFrameService(int id) {
    std::erase_if(services_, [id](const auto& s) { return s.first == id; });
}

void FrameLoop::runServices() {
    std::vector<int> ids;
    for (const auto& s : services_)
        ids.push_back(s.first);
    for (int id : ids) {
        auto it =
            std::find_if(services_.begin(), services_.end(), [id](const auto& s) { return s.first == id; });
        if (it == services_.end()) continue;
        auto service = it->second;
        runHook(service);
    }
}

void FrameLoop::runComponents() {
    auto components = engine_.scenes().allComponents();
    for (auto& c : components)
        if (c && c->isActiveAndAlive()) Lifecycle::start(*c);
    for (auto& c : components)
        if (c && c->isActiveAndAlive()) Lifecycle::update(*c);
}

RoutineHandle FrameLoop::startRoutine(Component& owner, Routine routine) {
    return startAwaitedRoutine(owner, std::move(routine), std::make_shared<RoutineState>());
}

RoutineHandle FrameLoop::startAwaitedRoutine(Component& owner, Routine routine,
                                             std::shared_ptr<RoutineState> state) {
    if (owner.isDestroyed()) throw Error("cannot start a routine on a destroyed component");
    state->coroutine = routine.release();
    state->owner = &owner;
    state->coroutine.promise().state = state.get();
    routines_.push_back(state);
    resume(*state);
    return RoutineHandle(state);
}

void FrameLoop::resume(RoutineState& state) {
    if (state.done || !state.coroutine) return;
    state.running = true;
    state.coroutine.resume();
    state.running = false;
    if (!state.coroutine.done() && !state.done) return;
    auto& promise = state.coroutine.promise();
    if (state.coroutine.done()) state.error = promise.error;
    state.done = true;
    state.coroutine.destroy();
    state.coroutine = {};
    if (state.error && !state.awaited) log::exception(state.error);
    resumeWaitersOf(state);
}

void FrameLoop::resumeWaitersOf(const RoutineState& finished) {
    // A routine waiting on this one goes on in the frame it ended, whatever their order in the list.
    auto routines = routines_;
    for (auto& other : routines) {
        if (other->done || other->running || !other->coroutine || frame_ <= other->waitFrame) continue;
        auto* wait = std::get_if<detail::RoutineWait>(&other->coroutine.promise().wait);
        if (wait && wait->routine.get() == &finished) resume(*other);
    }
}

bool FrameLoop::waitIsOver(RoutineState& state) {
    auto& promise = state.coroutine.promise();
    if (frame_ <= state.waitFrame) return false;
    return std::visit(
        [&](auto& wait) -> bool {
            using W = std::decay_t<decltype(wait)>;
            if constexpr (std::is_same_v<W, ScaledSecondsWait>)
                return scaledTime_ >= state.waitUntil;
            else if constexpr (std::is_same_v<W, RealSecondsWait>)
                return realtimeSinceStartup() >= state.waitUntil;
            else if constexpr (std::is_same_v<W, UntilWait>)
                return wait.condition();
            else if constexpr (std::is_same_v<W, detail::OperationWait>)
                return !wait.operation || wait.operation->isDone();
            else if constexpr (std::is_same_v<W, detail::RoutineWait>)
                return !wait.routine || wait.routine->done;
            else if constexpr (std::is_same_v<W, detail::WaitableWait>)
                return !wait.waitable->keepWaiting();
            else
                return true;
        },
        promise.wait);
}

void FrameLoop::runRoutines() {
    auto routines = routines_;
    for (auto& state : routines) {
        if (state->done) continue;
        if (!state->owner) {
            state->done = true;
            continue;
        }
        bool over = false;
        try {
            over = waitIsOver(*state);
        } catch (...) {
            state->error = std::current_exception();
            RoutineHandle(state).stop();
            if (!state->awaited) log::exception(state->error);
            continue;
        }
        if (over) resume(*state);
    }
    std::erase_if(routines_, [](const auto& s) { return s->done; });
}

void FrameLoop::resumeNextFrame(std::coroutine_handle<> coroutine) {
    nextFrame_.push_back(coroutine);
}

void FrameLoop::resumeAfter(std::coroutine_handle<> coroutine, double seconds, bool realTime) {
    double now = realTime ? realtimeSinceStartup() : scaledTime_;
    timed_.push_back({coroutine, frame_, now + seconds, realTime});
}

void FrameLoop::resumeWaitingContinuations() {
    auto due = std::move(nextFrame_);
    nextFrame_.clear();
    std::vector<TimedContinuation> later;
    for (const auto& t : timed_) {
        bool over = frame_ > t.frame && (t.realTime ? realtimeSinceStartup() : scaledTime_) >= t.until;
        if (over)
            due.push_back(t.coroutine);
        else
            later.push_back(t);
    }
    timed_ = std::move(later);
    for (auto h : due)
        h.resume();
}

void FrameLoop::releaseContinuations() {
    while (!nextFrame_.empty() || !timed_.empty()) {
        auto waiting = std::move(nextFrame_);
        nextFrame_.clear();
        for (const auto& t : timed_)
            waiting.push_back(t.coroutine);
        timed_.clear();
        for (auto h : waiting)
            h.destroy();
    }
}

void FrameLoop::stopAllRoutines() {
    auto routines = std::move(routines_);
    routines_.clear();
    for (auto& state : routines)
        RoutineHandle(state).stop();
    releaseContinuations();
}

void FrameLoop::stopRoutinesOf(const Component& owner) {
    for (auto& state : routines_)
        if (state->owner.get() == &owner || (!state->owner && !state->done)) RoutineHandle(state).stop();
}

} // namespace engine
