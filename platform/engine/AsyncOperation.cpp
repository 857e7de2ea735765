/*
 * Keeps completion callbacks until the first finish(), then runs them inside that call; a later
 * finish() returns before touching them.
 */
#include "platform/engine/AsyncOperation.h"

namespace engine {

void AsyncOperation::onCompleted(std::function<void()> callback) {
    if (isDone())
        callback();
    else
        completed_.push_back(std::move(callback));
}

void AsyncOperation::succeed() {
    finish(OperationStatus::Succeeded);
}

void AsyncOperation::fail(std::string error) {
    error_ = std::move(error);
    finish(OperationStatus::Failed);
}

void AsyncOperation::finish(OperationStatus status) {
    if (isDone()) return;
    // Set before the callbacks run, so one that calls onCompleted() is served at once.
    status_ = status;
    progress_ = 1.0f;
    auto keepAlive = weak_from_this().lock(); // a callback may drop the last owner
    auto callbacks = std::move(completed_);
    completed_.clear();
    for (auto& callback : callbacks)
        callback();
}

} // namespace engine
