// Awaitable tasks: eager C++20 coroutines (they run inside the call up to their first wait) whose
// continuations resume on the main thread from the frame loop. A failed task rethrows into its awaiter;
// a failed task that nobody awaited logs its failure as an exception entry when it is dropped.
// Inside a task: co_await another Task, a std::shared_ptr of an AsyncOperation, engine::nextFrame(),
// engine::seconds() or engine::realSeconds(). A task still waiting for a frame, a time or its turn on the
// main thread when the engine ends is never resumed: its frame is released, with those of the tasks
// awaiting it. A task waiting on an operation that never finishes stays suspended.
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
void resumeInNextFrame(std::coroutine_handle<> coroutine);
// Resumes `coroutine` once `seconds` of real (or scaled) time have passed (at once when no engine runs).
void resumeAfter(std::coroutine_handle<> coroutine, double seconds, bool realTime);
void logUnobserved(const std::exception_ptr& error);

template <class T>
struct TaskState {
    ~TaskState() {
        if (error && !observed) logUnobserved(error);
    }
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    bool observed = false;
    std::coroutine_handle<> continuation;
};
template <>
struct TaskState<void> {
    ~TaskState() {
        if (error && !observed) logUnobserved(error);
    }
    std::exception_ptr error;
    bool done = false;
    bool observed = false;
    std::coroutine_handle<> continuation;
};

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

template <class T = void>
class Task {
public:
    struct promise_type : detail::TaskPromiseBase<T> {
        // A frame destroyed before it finished (its wait could no longer end) releases its awaiter too.
        ~promise_type() {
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
        if constexpr (!std::is_void_v<T>) return (*state_->value);
    }

    bool await_ready() const noexcept { return state_->done; }
    void await_suspend(std::coroutine_handle<> awaiter) const noexcept { state_->continuation = awaiter; }
    decltype(auto) await_resume() const {
        state_->observed = true;
        if (state_->error) std::rethrow_exception(state_->error);
        if constexpr (!std::is_void_v<T>) return std::move(*state_->value);
    }

private:
    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}
    std::shared_ptr<detail::TaskState<T>> state_;
};

// co_await of an operation inside a task: resumes on the main thread once it is done, yielding it.
template <class Op>
requires std::derived_from<Op, AsyncOperation>
auto operator co_await(std::shared_ptr<Op> operation) {
    struct Awaiter {
        std::shared_ptr<Op> operation;
        bool await_ready() const { return !operation || operation->isDone(); }
        void await_suspend(std::coroutine_handle<> h) const {
            operation->onCompleted([h] { detail::resumeOnMainThread(h); });
        }
        std::shared_ptr<Op> await_resume() const { return operation; }
    };
    return Awaiter{std::move(operation)};
}

// co_await engine::nextFrame() inside a task.
inline auto operator co_await(NextFrameWait) {
    struct Awaiter {
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) const { detail::resumeInNextFrame(h); }
        void await_resume() const noexcept {}
    };
    return Awaiter{};
}

// co_await engine::seconds(s) or engine::realSeconds(s) inside a task: resumes in the first frame in
// which that much scaled (or real) time has passed, after the routines of that frame.
inline auto operator co_await(ScaledSecondsWait wait) {
    struct Awaiter {
        double seconds;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) const { detail::resumeAfter(h, seconds, false); }
        void await_resume() const noexcept {}
    };
    return Awaiter{wait.seconds};
}
inline auto operator co_await(RealSecondsWait wait) {
    struct Awaiter {
        double seconds;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) const { detail::resumeAfter(h, seconds, true); }
        void await_resume() const noexcept {}
    };
    return Awaiter{wait.seconds};
}

} // namespace engine
