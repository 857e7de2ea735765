#include "platform/engine/MainThreadDispatcher.h"

#include "platform/engine/Error.h"
#include "platform/engine/Log.h"

namespace engine {
namespace {

// The dispatcher's queue lock; it also guards which dispatcher is the live one.
std::mutex queueLock;
MainThreadDispatcher* live = nullptr;

} // namespace

void MainThreadDispatcher::enqueue(std::function<void()> action) {
    std::lock_guard lock(queueLock);
    if (!live)
        throw Error("No MainThreadDispatcher exists in the scene. Add one to an object of the first scene.");
    live->queue_.push_back(std::move(action));
}

bool MainThreadDispatcher::exists() {
    std::lock_guard lock(queueLock);
    return live != nullptr;
}

void MainThreadDispatcher::onCreate() {
    std::lock_guard lock(queueLock);
    if (!live) live = this;
}

void MainThreadDispatcher::onUpdate() {
    std::deque<std::function<void()>> actions;
    {
        std::lock_guard lock(queueLock);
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

void MainThreadDispatcher::onDestroy() {
    std::lock_guard lock(queueLock);
    if (live == this) live = nullptr;
}

} // namespace engine
