// Base of the package system's asynchronous operations: an engine::AsyncOperation that the system
// updates once per frame until it is done. Main thread only; completions run inside ResourceSystem::update().
#pragma once

#include <functional>
#include <string>

#include "platform/engine/AsyncOperation.h"
#include "platform/respkg/Failure.h"

namespace respkg {

class Operation : public engine::AsyncOperation {
public:
    // Called once per frame by the system while the operation is tracked and not done.
    virtual void update();

protected:
    Operation() = default;
    // Runs `step` in the next update (work that must not complete inside the starting call).
    void runNextUpdate(std::function<void()> step) { next_ = std::move(step); }

private:
    friend class ResourcePackage;
    friend class ResourceSystem;
    friend class ResourceDownloaderOperation;
    std::function<void()> next_;
};

// A finished operation's status set from outside: the package system's own results.
class BasicOperation : public Operation {
public:
    BasicOperation() { setProcessing(); }
    void complete() { succeed(); }
    void completeWithError(std::string error) { fail(std::move(error)); }
    // Succeeds without an error, fails with it otherwise.
    void finish(Failure error) { error ? fail(std::move(*error)) : succeed(); }
    void later(std::function<void()> step) { runNextUpdate(std::move(step)); }
};

} // namespace respkg
