// Awaitable tasks: eager C++20 coroutines (they run inside the call up to their first wait) whose
// continuations resume on the main thread from the frame loop. A failed task rethrows into its awaiter;
// a failed task that nobody awaited logs its failure as an exception entry when it is dropped.
// Inside a task: co_await another Task, a std::shared_ptr of an AsyncOperation, engine::nextFrame(),
// engine::seconds() or engine::realSeconds(), or one of these guarded by a cancel token (guarded()).
// An awaited task or operation resumes its awaiter at the frame loop's next drain of main-thread actions
// (as a routine's wait on an operation does); a frame or a time resumes it after that frame's routines.
// A task still waiting when the engine ends (for a frame, a time, an operation or its turn on the main
// thread) is never resumed: its frame is released, with those of the tasks awaiting it, and it is cancelled.
#pragma once

#include <concepts>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Error.h"
#include "platform/engine/Routine.h"

namespace engine {

namespace detail {

// Resumes `coroutine` on the main thread at the frame loop's next drain (at once when no engine runs).
void resumeOnMainThread(std::coroutine_handle<> coroutine);
// Suspends a task on `wait` in the frame loop (without an engine it goes on at once, or when the operation
// it waits on finishes).
void suspendTask(std::coroutine_handle<> task, Wait wait, CancelToken token);
void logUnobserved(const std::exception_ptr& error);

// Awaits a frame or a time inside a task.
struct FrameWaitAwaiter {
    Wait wait;
    CancelToken token;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) { suspendTask(h, std::move(wait), std::move(token)); }
    void await_resume() const noexcept {}
};

// Awaits an operation inside a task, yielding it; one already done does not suspend (unless cancelled).
template <class Op>
struct OperationAwaiter {
    std::shared_ptr<Op> operation;
    CancelToken token;
    bool await_ready() const { return !token.cancelled() && (!operation || operation->isDone()); }
    void await_suspend(std::coroutine_handle<> h) const { suspendTask(h, OperationWait{operation}, token); }
    std::shared_ptr<Op> await_resume() const { return operation; }
};

// What a task's handles share with its frame. A frame that goes before it finishes (its wait can no longer
// end, or its cancel source went) leaves the task failed as cancelled, which is not logged when unobserved.
struct TaskStateBase {
    ~TaskStateBase() {
        if (error && !observed && !cancelled) logUnobserved(error);
    }
    void cancel();
    std::exception_ptr error;
    bool done = false;
    bool observed = false;
    bool cancelled = false;
    std::coroutine_handle<> continuation; // the one task that awaits it
};
template <class T>
struct TaskState : TaskStateBase {
    std::optional<T> value;
    bool taken = false; // moved out by a co_await
};
template <>
struct TaskState<void> : TaskStateBase {};

template <class T>
struct TaskPromiseBase {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
    template <class V>
    void return_value(V&& value) {
        state->value.emplace(std::forward<V>(value));
    }
};
template <>
struct TaskPromiseBase<void> {
    std::shared_ptr<TaskState<void>> state = std::make_shared<TaskState<void>>();
    void return_void() {}
};

} // namespace detail

// A shared handle: copies name the same task. One task at a time may await it (a second one is refused
// with engine::Error); routines waiting on it each hold a copy. A co_await moves the value out, so a later
// co_await or result() of that task is refused with engine::Error.
template <class T = void>
class Task {
public:
    struct promise_type : detail::TaskPromiseBase<T> {
        // A frame destroyed before it finished is cancelled, and releases its awaiter too.
        ~promise_type() {
            if (!this->state->done) this->state->cancel();
            if (auto next = std::exchange(this->state->continuation, {})) next.destroy();
        }
        Task get_return_object() { return Task(this->state); }
        std::suspend_never initial_suspend() noexcept { return {}; }
        auto final_suspend() noexcept {
            struct Final {
                bool await_ready() noexcept { return false; }
                void await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                    auto state = h.promise().state;
                    auto next = std::exchange(state->continuation, {});
                    state->done = true;
                    h.destroy();
                    if (next) detail::resumeOnMainThread(next);
                }
                void await_resume() noexcept {}
            };
            return Final{};
        }
        void unhandled_exception() { this->state->error = std::current_exception(); }
    };

    Task() = default;
    bool isDone() const { return state_ && state_->done; }
    bool failed() const { return isDone() && state_->error; }
    // The result of a finished task; rethrows its failure. Throws engine::Error while it is unfinished.
    decltype(auto) result() const {
        if (!isDone()) throw Error("the task has not finished");
        state_->observed = true;
        if (state_->error) std::rethrow_exception(state_->error);
        if constexpr (!std::is_void_v<T>) return (*valueNotTaken());
    }

    bool await_ready() const noexcept { return state_->done; }
    void await_suspend(std::coroutine_handle<> awaiter) const {
        if (state_->continuation) throw Error("the task is already awaited by another task");
        state_->continuation = awaiter;
    }
    decltype(auto) await_resume() const {
        state_->observed = true;
        if (state_->error) std::rethrow_exception(state_->error);
        if constexpr (!std::is_void_v<T>) {
            auto& value = valueNotTaken();
            state_->taken = true;
            return std::move(*value);
        }
    }

private:
    // The finished task's value; throws engine::Error once a co_await has moved it out.
    auto& valueNotTaken() const requires(!std::is_void_v<T>) {
        if (state_->taken) throw Error("the task's value was already taken by an earlier co_await");
        return state_->value;
    }
    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}
    std::shared_ptr<detail::TaskState<T>> state_;
};

// co_await of an operation inside a task: resumes on the main thread once it is done, yielding it.
template <class Op>
requires std::derived_from<Op, AsyncOperation>
auto operator co_await(std::shared_ptr<Op> operation) {
    return detail::OperationAwaiter<Op>{std::move(operation), {}};
}

// co_await engine::nextFrame() inside a task: resumes in the next frame, after its routines. This is the
// step for a wait defined as a poll once per frame rather than a wake-up on completion: the asset service
// polls a load handle's isDone() each frame, so a load that finishes mid-frame is seen by the next frame's
// poll, and one already done is seen at once without any frame passing.
inline auto operator co_await(NextFrameWait wait) {
    return detail::FrameWaitAwaiter{wait, {}};
}

// co_await engine::seconds(s) or engine::realSeconds(s) inside a task: resumes in the first frame in
// which that much scaled (or real) time has passed, after the routines of that frame.
inline auto operator co_await(ScaledSecondsWait wait) {
    return detail::FrameWaitAwaiter{wait, {}};
}
inline auto operator co_await(RealSecondsWait wait) {
    return detail::FrameWaitAwaiter{wait, {}};
}

// Cancelling: an owner whose tasks must not go on after it is gone (a flow node, dropped with its machine
// while one of its steps may still wait) holds an engine::CancelSource member and awaits through guarded():
//     co_await engine::guarded(cancel_.token(), engine::realSeconds(0.5));
//     auto operation = co_await engine::guarded(cancel_.token(), package->clearUnusedCacheFilesAsync());
// Once the source is cancelled or gone, such a wait never ends: the frame loop releases the task at its
// next frame instead (no code after the wait runs; tasks awaiting it are released too, and nothing is
// logged). A released task is done and failed as cancelled: a routine waiting on it gets that failure. Waits
// without a token are not affected; a task running when the source is cancelled goes on up to its next
// guarded wait. Guarded waits are for tasks; a routine already ends with its component.
template <class W>
struct GuardedWait {
    CancelToken token;
    W wait;
};
template <class W>
GuardedWait<std::decay_t<W>> guarded(CancelToken token, W&& wait) {
    return {std::move(token), std::forward<W>(wait)};
}

template <class W>
requires(std::same_as<W, NextFrameWait> || std::same_as<W, ScaledSecondsWait> ||
         std::same_as<W, RealSecondsWait>) auto
operator co_await(GuardedWait<W> guarded) {
    return detail::FrameWaitAwaiter{guarded.wait, std::move(guarded.token)};
}
template <class Op>
requires std::derived_from<Op, AsyncOperation>
auto operator co_await(GuardedWait<std::shared_ptr<Op>> guarded) {
    return detail::OperationAwaiter<Op>{std::move(guarded.wait), std::move(guarded.token)};
}

} // namespace engine
