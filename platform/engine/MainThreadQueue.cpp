/*
 * Feeds posted actions to a LockedQueue and runs them one by one.
 */
#include "platform/engine/MainThreadQueue.h"

#include "platform/engine/Log.h"

namespace engine {

void MainThreadQueue::post(std::function<void()> action) {
    actions_.push(std::move(action));
}

void MainThreadQueue::drain() {
    actions_.drain([](const std::function<void()>& action) {
        try {
            action();
        } catch (...) {
            // An error leaving this lambda would end the drain early.
            log::exception(std::current_exception());
        }
    });
}

} // namespace engine
