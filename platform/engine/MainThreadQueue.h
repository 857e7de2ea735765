// The engine's own queue of actions for the main thread: any thread posts, the frame loop drains it on the
// main thread twice a frame, in arrival order. An action that throws is logged and does not discard the
// actions queued after it.
#pragma once

#include <functional>

#include "platform/engine/LockedQueue.h"

namespace engine {

class MainThreadQueue {
public:
    // Any thread.
    void post(std::function<void()> action);
    // Main thread: runs the actions queued before this call; those they queue run at the next drain.
    void drain();
    bool empty() const { return actions_.empty(); }

private:
    LockedQueue<std::function<void()>> actions_;
};

} // namespace engine
