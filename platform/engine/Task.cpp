/*
 * Decides where a suspended coroutine goes on: through the engine's main-thread queue or frame
 * loop when an engine exists, otherwise within the caller's stack or an operation's completion
 * callback. Handles travel inside shared owners, so a callback dropped before it runs still frees
 * the frame.
 */
#include "platform/engine/Task.h"

#include <memory>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace engine::detail {
namespace {

// Owns a suspended coroutine until it is resumed; dropped unresumed (a queue that ends before it runs),
// it destroys the coroutine, which releases its frame.
class PendingResume {
public:
    explicit PendingResume(std::coroutine_handle<> coroutine) : coroutine_(coroutine) {}
    ~PendingResume() {
        if (coroutine_) coroutine_.destroy();
    }
    PendingResume(const PendingResume&) = delete;
    PendingResume& operator=(const PendingResume&) = delete;
    void resume() {
        // The handle is cleared first because the coroutine may finish and destroy its own frame
        // during the call; the destructor would otherwise destroy it again.
        if (auto coroutine = std::exchange(coroutine_, {})) coroutine.resume();
    }

private:
    std::coroutine_handle<> coroutine_;
};

} // namespace

void resumeOnMainThread(std::coroutine_handle<> coroutine) {
    if (!Engine::exists()) return coroutine.resume();
    auto pending = std::make_shared<PendingResume>(coroutine);
    Engine::current().post([pending] { pending->resume(); });
}

void suspendTask(std::coroutine_handle<> task, Wait wait, CancelToken token) {
    if (Engine::exists())
        return Engine::current().frameLoop().beginWait(task, std::move(wait), std::move(token));
    // With no frame loop, a frame or time wait ends inside this call. For an operation, the
    // callback's copy of the entry keeps the coroutine owned until completion.
    auto entry = std::make_shared<TaskWait>(WaitRecord{std::move(wait)}, task, std::move(token));
    auto* onOperation = std::get_if<OperationWait>(&entry->record.wait);
    if (onOperation && onOperation->operation)
        onOperation->operation->onCompleted([entry] { queueTaskResume(entry); });
    else
        resumeTask(*entry);
}

void TaskStateBase::cancel() {
    // The error makes awaiters and result() throw; the cancelled flag only stops the destructor
    // from logging it.
    error = std::make_exception_ptr(Error("the task was cancelled before it finished"));
    done = true;
    cancelled = true;
}

void logUnobserved(const std::exception_ptr& error) {
    log::exception(error);
}

} // namespace engine::detail
