/*
 * Runs the engine frame by frame and keeps the list of suspended coroutines. Each wait is stamped
 * with the frame it began in; later steps test it and resume its routine or task once it is over.
 * Waits on an operation come back another way: a completion callback posts the resume to the
 * main-thread queue, which step() drains. Hooks and coroutines may change the lists while they
 * run, so the loops walk copies.
 */
#include "platform/engine/FrameLoop.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Lifecycle.h"
#include "platform/engine/Log.h"

namespace engine {

// The clock member is declared before both time members, so the fallback clock exists when they
// are read from it.
FrameLoop::FrameLoop(Engine& engine, std::shared_ptr<Clock> clock)
    : engine_(engine), clock_(clock ? std::move(clock) : std::make_shared<SteadyClock>()),
      startReal_(clock_->now()), lastReal_(startReal_) {}

void FrameLoop::step() {
    // Counting comes first, so a wait begun in frame 5 can already end in the first drain of frame
    // 6.
    ++frame_;
    updateTime();
    engine_.mainThreadQueue().drain();
    runServices();
    runComponents();
    runRoutines();
    runTasks();
    engine_.mainThreadQueue().drain();
    engine_.scenes().runDeferredDestruction();
    engine_.scenes().freeBuried();
}

double FrameLoop::realtimeSinceStartup() const {
    return clock_->now() - startReal_;
}

void FrameLoop::updateTime() {
    double now = clock_->now();
    // With a scale of 0.5, 0.02 real seconds give a delta of 0.01. A scale of 0 halts scaled waits
    // while real-time waits go on.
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
    // Ids are copied because a service may add or remove services: a removed one is skipped, an
    // added one first runs next frame.
    std::vector<int> ids;
    for (const auto& s : services_)
        ids.push_back(s.first);
    for (int id : ids) {
        auto it =
            std::find_if(services_.begin(), services_.end(), [id](const auto& s) { return s.first == id; });
        if (it == services_.end()) continue;
        // The copy keeps the callable alive if the service removes itself or the vector
        // reallocates.
        auto service = it->second;
        runHook(service);
    }
}

void FrameLoop::runComponents() {
    auto components = engine_.scenes().allComponents();
    // Starting is a full pass of its own, so no update hook here runs before the start pass has
    // ended. The second pass checks again because a hook may deactivate or destroy components.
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
    // Listed before its first step, so the routine precedes any it starts and stop calls can find
    // it. That step runs inside this call, so the returned handle may already be finished.
    waits_.push_back({state, nullptr});
    resume(*state);
    return RoutineHandle(state);
}

detail::WaitRecord FrameLoop::record(detail::Wait wait) const {
    detail::WaitRecord record{std::move(wait), frame_, 0};
    // At scaled time 10, a wait of 2 seconds ends at 12. Waits without a time leave the limit at
    // 0, unread.
    if (auto* s = std::get_if<ScaledSecondsWait>(&record.wait)) record.until = scaledTime_ + s->seconds;
    if (auto* r = std::get_if<RealSecondsWait>(&record.wait))
        record.until = realtimeSinceStartup() + r->seconds;
    return record;
}

bool FrameLoop::isOver(const detail::WaitRecord& record) const {
    // Even a wait of zero seconds lasts until the next frame, and its condition is not called
    // before then.
    if (frame_ <= record.frame) return false;
    return std::visit(
        [&](auto& wait) -> bool {
            using W = std::decay_t<decltype(wait)>;
            if constexpr (std::is_same_v<W, ScaledSecondsWait>)
                return scaledTime_ >= record.until;
            else if constexpr (std::is_same_v<W, RealSecondsWait>)
                return realtimeSinceStartup() >= record.until;
            else if constexpr (std::is_same_v<W, UntilWait>)
                return wait.condition();
            else if constexpr (std::is_same_v<W, detail::OperationWait>)
                return !wait.operation; // a finished one resumes its waiter through the main-thread queue
            else if constexpr (std::is_same_v<W, detail::RoutineWait>)
                return !wait.routine || wait.routine->done;
            else if constexpr (std::is_same_v<W, detail::WaitableWait>)
                return !wait.waitable->keepWaiting();
            else
                return true;
        },
        record.wait);
}

void FrameLoop::beginWait(RoutineState& routine, detail::Wait wait) {
    routine.wait = record(std::move(wait));
    auto* onOperation = std::get_if<detail::OperationWait>(&routine.wait.wait);
    if (!onOperation || !onOperation->operation) return;
    // The raw pointer only identifies the operation, and the weak reference keeps the completion
    // list from owning the routine.
    const AsyncOperation* operation = onOperation->operation.get();
    onOperation->operation->onCompleted(
        [routine = routine.weak_from_this(), operation] { queueResumeAfter(routine, operation); });
}

void FrameLoop::beginWait(std::coroutine_handle<> task, detail::Wait wait, CancelToken token) {
    auto entry = std::make_shared<detail::TaskWait>(record(std::move(wait)), task, std::move(token));
    waits_.push_back({nullptr, entry});
    auto* onOperation = std::get_if<detail::OperationWait>(&entry->record.wait);
    // The callback and the loop share the entry. Whichever takes the coroutine first leaves it
    // empty for the other, for instance when cancellation precedes completion.
    if (onOperation && onOperation->operation)
        onOperation->operation->onCompleted([entry] { detail::queueTaskResume(entry); });
}

void FrameLoop::queueResumeAfter(std::weak_ptr<RoutineState> routine, const AsyncOperation* operation) {
    if (!Engine::exists()) return; // the engine that ran the routine has ended, and the routine with it
    Engine::current().post([routine = std::move(routine), operation] {
        Engine::current().frameLoop().resumeAfter(routine, operation);
    });
}

void FrameLoop::resumeAfter(const std::weak_ptr<RoutineState>& routine, const AsyncOperation* operation) {
    auto state = routine.lock();
    if (!state || state->done || state->running || !state->coroutine) return;
    auto* wait = std::get_if<detail::OperationWait>(&state->wait.wait);
    // Comparing first matters: equality means the current wait still holds the operation, so
    // calling isDone() on the raw pointer is valid. A routine that has moved on to another wait is
    // left alone.
    if (!wait || wait->operation.get() != operation || !operation->isDone()) return;
    if (frame_ <= state->wait.frame) return queueResumeAfter(routine, operation); // one step per frame
    if (!state->owner) {
        state->done = true;
        return;
    }
    resume(*state);
}

void FrameLoop::resume(RoutineState& state) {
    if (state.done || !state.coroutine) return;
    // While this is set, a resume that arrives from nested code skips the coroutine already on the
    // stack.
    state.running = true;
    state.coroutine.resume();
    state.running = false;
    // The routine may have been marked done during its own step; its frame is then destroyed here,
    // after control has left it.
    if (!state.coroutine.done() && !state.done) return;
    auto& promise = state.coroutine.promise();
    if (state.coroutine.done()) state.error = promise.error;
    state.done = true;
    state.coroutine.destroy();
    state.coroutine = {};
    if (state.error && !state.awaited) log::exception(state.error);
    // Waiters go last, when the result and error are final.
    resumeWaitersOf(state);
}

void FrameLoop::resumeWaitersOf(const RoutineState& finished) {
    // A routine waiting on this one goes on in the frame it ended, whatever their order in the list.
    auto waits = waits_;
    for (auto& waiter : waits) {
        auto& other = waiter.routine;
        // A waiter that began waiting in this frame is passed over; isOver() finds the finished
        // routine next frame.
        if (!other || other->done || other->running || !other->coroutine || frame_ <= other->wait.frame)
            continue;
        auto* wait = std::get_if<detail::RoutineWait>(&other->wait.wait);
        if (wait && wait->routine.get() == &finished) resume(*other);
    }
}

void FrameLoop::runRoutines() {
    auto waits = waits_;
    for (auto& waiter : waits) {
        auto& state = waiter.routine;
        if (!state || state->done) continue;
        if (!state->owner) {
            state->done = true;
            continue;
        }
        bool over = false;
        try {
            // A condition that throws ends only its own routine.
            over = isOver(state->wait);
        } catch (...) {
            state->error = std::current_exception();
            RoutineHandle(state).stop();
            if (!state->awaited) log::exception(state->error);
            continue;
        }
        // A routine already resumed this frame carries a wait with this frame's number, so it is
        // not stepped twice.
        if (over) resume(*state);
    }
    std::erase_if(waits_, [](const Waiter& w) { return w.routine && w.routine->done; });
}

void FrameLoop::runTasks() {
    auto waits = waits_;
    for (auto& waiter : waits) {
        auto& task = waiter.task;
        if (!task || !task->coroutine) continue;
        bool onOperation = std::holds_alternative<detail::OperationWait>(task->record.wait);
        // Operation waits are left to their callback, but cancellation releases them here too.
        if (task->token.cancelled() || (!onOperation && isOver(task->record))) detail::resumeTask(*task);
    }
    std::erase_if(waits_, [](const Waiter& w) { return w.task && !w.task->coroutine; });
}

void FrameLoop::stopAllRoutines() {
    // Destroying a coroutine frame runs destructors that may begin new waits, hence the repeat
    // until the list stays empty.
    while (!waits_.empty()) {
        auto waits = std::exchange(waits_, {});
        for (auto& waiter : waits) {
            if (waiter.routine) {
                RoutineHandle(waiter.routine).stop();
                continue;
            }
            detail::releaseTask(*waiter.task);
        }
    }
}

void FrameLoop::stopRoutinesOf(const Component& owner) {
    auto waits = waits_;
    for (auto& waiter : waits) {
        auto& state = waiter.routine;
        // A destroyed owner's handle reads as null, so unfinished routines without a live owner
        // are stopped as well.
        if (state && (state->owner.get() == &owner || (!state->owner && !state->done)))
            RoutineHandle(state).stop();
    }
}

namespace detail {

namespace {

// Takes the task's frame out of its wait. The record may hold the operation whose completion list holds
// this wait: it lets go of it too, or the two would keep each other alive when the operation never finishes.
std::coroutine_handle<> detach(TaskWait& wait) {
    wait.record.wait = std::monostate{};
    return std::exchange(wait.coroutine, {});
}

} // namespace

void releaseTask(TaskWait& wait) {
    if (auto coroutine = detach(wait)) coroutine.destroy();
}

void resumeTask(TaskWait& wait) {
    if (!wait.coroutine) return;
    // The token is read again at the last moment, since it may be cancelled while the resume is
    // queued.
    if (wait.token.cancelled()) return releaseTask(wait);
    // Detached before running, because the task may finish or begin a new wait meanwhile.
    detach(wait).resume();
}

void queueTaskResume(const std::shared_ptr<TaskWait>& wait) {
    if (Engine::exists())
        Engine::current().post([wait] { resumeTask(*wait); });
    else
        resumeTask(*wait);
}

} // namespace detail

} // namespace engine
