// An asynchronous operation with a status, a progress and an error text, shared by its starter and its
// waiters. Main thread only: completion callbacks run on the main thread when the operation finishes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class OperationStatus { None, Processing, Succeeded, Failed };

class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
public:
    virtual ~AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    OperationStatus status() const { return status_; }
    bool isDone() const {
        return status_ == OperationStatus::Succeeded || status_ == OperationStatus::Failed;
    }
    bool succeeded() const { return status_ == OperationStatus::Succeeded; }
    const std::string& error() const { return error_; }
    float progress() const { return progress_; }

    // Runs `callback` once the operation is done; at once when it already is.
    void onCompleted(std::function<void()> callback);

protected:
    AsyncOperation() = default;
    void setProcessing() { status_ = OperationStatus::Processing; }
    void setProgress(float progress) { progress_ = progress; }
    // Finish the operation; completion callbacks run inside these calls, in registration order.
    void succeed();
    void fail(std::string error);

private:
    void finish(OperationStatus status);

    OperationStatus status_ = OperationStatus::None;
    std::string error_;
    float progress_ = 0.0f;
    std::vector<std::function<void()>> completed_;
};

} // namespace engine
