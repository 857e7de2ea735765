#include "platform/engine/MainThreadDispatcher.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Error.h"
#include "platform/engine/LockedQueue.h"
#include "platform/engine/Log.h"

namespace engine {
namespace {

// The dispatchers' one queue, filled from any thread and open while a dispatcher exists, and the
// dispatchers that exist, oldest first (main thread only); the oldest runs the queue.
struct Dispatchers {
    LockedQueue<std::function<void()>> actions{false};
    std::vector<const MainThreadDispatcher*> existing;
};

Dispatchers& dispatchers() {
    static Dispatchers all;
    return all;
}

} // namespace

void MainThreadDispatcher::enqueue(std::function<void()> action) {
    if (!dispatchers().actions.push(std::move(action)))
        throw Error("No MainThreadDispatcher exists in the scene. Add one to an object of the first scene.");
}

bool MainThreadDispatcher::exists() {
    return dispatchers().actions.isOpen();
}

void MainThreadDispatcher::onCreate() {
    auto& all = dispatchers();
    all.existing.push_back(this);
    all.actions.open();
}

void MainThreadDispatcher::onUpdate() {
    auto& all = dispatchers();
    if (all.existing.empty() || all.existing.front() != this) return;
    all.actions.drain([](const std::function<void()>& action) {
        try {
            action();
        } catch (...) {
            log::exception(std::current_exception());
        }
    });
}

void MainThreadDispatcher::onDestroy() {
    auto& all = dispatchers();
    std::erase(all.existing, this);
    if (all.existing.empty()) all.actions.close(); // nobody is left to run them
}

} // namespace engine
