// Frame-stepped routines: C++20 coroutines run by the frame loop, one step per frame at most.
// A routine is started on a component (startRoutine) and ends with it. Its first step runs inside the
// start call, up to its first wait; every wait then resumes it in a later frame's routine phase, except a
// wait on an operation, which resumes at the frame loop's first drain of main-thread actions after the
// operation finished (as a task's does), though never in the frame in which the wait began.
// A routine that fails ends there: its error rethrows into a routine that waits on it, or is logged as an
// exception entry when nothing waits. Main thread only.
#pragma once

#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <variant>

#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Wait.h"

namespace engine {

class Component;
class Routine;

// A started routine, shared by its starter and the frame loop.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> state) : state_(std::move(state)) {}
    bool isDone() const;
    // Ends the routine at once; it does not resume again.
    void stop();
    const std::shared_ptr<RoutineState>& state() const { return state_; }

private:
    std::shared_ptr<RoutineState> state_;
};

namespace detail {
struct WaitAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const;
    std::shared_ptr<RoutineState> child; // rethrows a failed child's error on resume
};
} // namespace detail

class Routine {
public:
    struct promise_type {
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        detail::WaitAwaiter await_transform(NextFrameWait w);
        detail::WaitAwaiter await_transform(ScaledSecondsWait w);
        detail::WaitAwaiter await_transform(RealSecondsWait w);
        detail::WaitAwaiter await_transform(UntilWait w);
        detail::WaitAwaiter await_transform(Waitable& w);
        detail::WaitAwaiter await_transform(std::shared_ptr<Waitable> w);
        detail::WaitAwaiter await_transform(const RoutineHandle& routine);
        // Starts the routine on this routine's component and waits until it ends.
        detail::WaitAwaiter await_transform(Routine&& routine);
        template <class Op>
        requires std::derived_from<Op, AsyncOperation> detail::WaitAwaiter
        await_transform(const std::shared_ptr<Op>& operation) {
            return waitFor(detail::OperationWait{operation});
        }
        // A shared handle with isDone() (a task): waits on its own copy until it is done, then yields its
        // result() (a failed or cancelled task rethrows into this routine).
        template <class T>
        requires(requires(T& t) { t.isDone(); } && std::copy_constructible<std::remove_cvref_t<T>> &&
                 !std::same_as<std::remove_cvref_t<T>, RoutineHandle>) auto await_transform(T&& pending) {
            auto waited = std::make_shared<std::remove_cvref_t<T>>(std::forward<T>(pending));
            struct PendingAwaiter : detail::WaitAwaiter {
                decltype(waited) pending;
                decltype(auto) await_resume() const {
                    if constexpr (requires { pending->result(); }) return pending->result();
                }
            };
            return PendingAwaiter{waitFor(UntilWait{[waited] { return waited->isDone(); }}), waited};
        }

        detail::WaitAwaiter waitFor(detail::Wait wait);

        std::exception_ptr error;
        RoutineState* state = nullptr;
    };

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine over to a routine state (used by the start call).
    std::coroutine_handle<promise_type> release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    std::coroutine_handle<promise_type> handle_;
};

// The frame loop's record of a started routine; it keeps its place in the loop's list of waits.
struct RoutineState : std::enable_shared_from_this<RoutineState> {
    ~RoutineState();
    std::coroutine_handle<Routine::promise_type> coroutine;
    Handle<Component> owner;
    detail::WaitRecord wait; // the current wait
    bool done = false;
    bool running = false;
    bool awaited = false; // a parent routine waits on it and takes its error
    std::exception_ptr error;
};

} // namespace engine
