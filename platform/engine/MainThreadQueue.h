// Actions queued from any thread and run on the main thread by the frame loop, in arrival order.
// An action that throws is logged and does not discard the actions queued after it.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    // Callable from any thread.
    void post(std::function<void()> action);
    // Main thread: runs the actions queued before this call; those they queue run at the next drain.
    void drain();
    bool empty() const;

private:
    mutable std::mutex queueMutex_;
    std::vector<std::function<void()>> queue_; // guarded by queueMutex_
};

} // namespace engine
