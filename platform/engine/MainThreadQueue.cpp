#include "platform/engine/MainThreadQueue.h"

#include "platform/engine/Log.h"

namespace engine {

void MainThreadQueue::post(std::function<void()> action) {
    std::lock_guard lock(queueMutex_);
    queue_.push_back(std::move(action));
}

void MainThreadQueue::drain() {
    std::vector<std::function<void()>> actions;
    {
        std::lock_guard lock(queueMutex_);
        actions.swap(queue_);
    }
    for (auto& action : actions) {
        try {
            action();
        } catch (...) {
            log::exception(std::current_exception());
        }
    }
}

bool MainThreadQueue::empty() const {
    std::lock_guard lock(queueMutex_);
    return queue_.empty();
}

} // namespace engine
