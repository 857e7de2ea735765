/*
 * Connects co_await inside a routine to the frame loop. Each await_transform overload turns its
 * operand into a wait, and waitFor registers that wait with the loop and returns the awaiter.
 * RoutineState owns the coroutine frame, while a RoutineHandle can end the routine early.
 */
#include "platform/engine/Routine.h"

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"

namespace engine {

bool RoutineHandle::isDone() const {
    return !state_ || state_->done;
}

void RoutineHandle::stop() {
    if (!state_ || state_->done) return;
    state_->done = true;
    // A running routine may be stopping itself, and its frame cannot be destroyed under it. Then
    // only `done` is set, and the state's destructor frees the frame at the latest.
    if (!state_->running && state_->coroutine) {
        state_->coroutine.destroy();
        // Cleared so that the destructor does not destroy the frame a second time.
        state_->coroutine = {};
    }
}

RoutineState::~RoutineState() {
    if (coroutine) coroutine.destroy();
}

void detail::WaitAwaiter::await_resume() const {
    // Runs when the waiting routine resumes, so the child's failure surfaces at its co_await
    // expression.
    if (child && child->error) std::rethrow_exception(child->error);
}

detail::WaitAwaiter Routine::promise_type::waitFor(detail::Wait next) {
    Engine::current().frameLoop().beginWait(*state, std::move(next));
    detail::WaitAwaiter awaiter;
    // `next` has been moved from, so the child is read back from the wait kept in the state.
    if (auto* child = std::get_if<detail::RoutineWait>(&state->wait.wait)) awaiter.child = child->routine;
    return awaiter;
}

detail::WaitAwaiter Routine::promise_type::await_transform(NextFrameWait w) {
    return waitFor(w);
}
detail::WaitAwaiter Routine::promise_type::await_transform(ScaledSecondsWait w) {
    return waitFor(w);
}
detail::WaitAwaiter Routine::promise_type::await_transform(RealSecondsWait w) {
    return waitFor(w);
}
detail::WaitAwaiter Routine::promise_type::await_transform(UntilWait w) {
    return waitFor(std::move(w));
}
detail::WaitAwaiter Routine::promise_type::await_transform(Waitable& w) {
    // Only borrowed: the null second member means nothing here keeps `w` alive, unlike the
    // shared_ptr overload.
    return waitFor(detail::WaitableWait{&w, nullptr});
}
detail::WaitAwaiter Routine::promise_type::await_transform(std::shared_ptr<Waitable> w) {
    // Read first, because the move leaves `w` null.
    Waitable* raw = w.get();
    return waitFor(detail::WaitableWait{raw, std::move(w)});
}
detail::WaitAwaiter Routine::promise_type::await_transform(const RoutineHandle& routine) {
    // An empty handle has no state to mark.
    if (routine.state()) routine.state()->awaited = true;
    return waitFor(detail::RoutineWait{routine.state()});
}
detail::WaitAwaiter Routine::promise_type::await_transform(Routine&& routine) {
    Component* owner = state->owner.get();
    // The child starts under the same component as this routine, so it needs that component alive.
    if (!owner) throw Error("the routine's component has been destroyed");
    auto& loop = Engine::current().frameLoop();
    // Mark the child as awaited before its first step runs, so its failure reaches this routine.
    auto child = std::make_shared<RoutineState>();
    child->awaited = true;
    RoutineHandle handle = loop.startAwaitedRoutine(*owner, std::move(routine), child);
    return waitFor(detail::RoutineWait{handle.state()});
}

} // namespace engine
