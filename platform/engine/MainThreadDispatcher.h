// The main-thread dispatcher: a scene component, provided by the scene content, with a lock-protected
// queue of actions filled from any thread and run on the main thread in arrival order at its next frame
// update. An action that throws is logged and does not discard those queued after it. The engine never
// creates one; enqueueing when none exists fails with an error.
#pragma once

#include <deque>
#include <functional>
#include <mutex>

#include "platform/engine/Component.h"

namespace engine {

class MainThreadDispatcher : public Component {
public:
    static constexpr std::string_view TypeName = "MainThreadDispatcher";

    // Any thread: queues `action` on the live dispatcher; throws engine::Error when there is none.
    static void enqueue(std::function<void()> action);
    // Any thread: whether a live dispatcher exists.
    static bool exists();

    void onCreate() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    std::deque<std::function<void()>> queue_; // guarded by the dispatcher's queue lock
};

} // namespace engine
