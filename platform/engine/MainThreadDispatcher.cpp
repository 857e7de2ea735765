#include "platform/engine/MainThreadDispatcher.h"

#include <mutex>

#include "platform/engine/Error.h"

namespace engine {
namespace {

// Guards which dispatcher is the live one; each dispatcher's queue has its own lock.
std::mutex liveLock;
MainThreadDispatcher* live = nullptr;

} // namespace

void MainThreadDispatcher::enqueue(std::function<void()> action) {
    std::lock_guard lock(liveLock);
    if (!live)
        throw Error("No MainThreadDispatcher exists in the scene. Add one to an object of the first scene.");
    live->queue_.post(std::move(action));
}

bool MainThreadDispatcher::exists() {
    std::lock_guard lock(liveLock);
    return live != nullptr;
}

void MainThreadDispatcher::onCreate() {
    std::lock_guard lock(liveLock);
    if (!live) live = this;
}

void MainThreadDispatcher::onUpdate() {
    queue_.drain();
}

void MainThreadDispatcher::onDestroy() {
    std::lock_guard lock(liveLock);
    if (live == this) live = nullptr;
}

} // namespace engine
