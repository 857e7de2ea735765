// The main-thread dispatcher: a scene component, provided by the scene content, that runs actions queued
// from any thread on the main thread, in arrival order, at its next frame update. An action that throws is
// logged and does not discard those queued after it. The engine never creates one; enqueueing when none
// exists fails with an error.
// Several may exist (one kept across scene loads, another in a later scene): they share one queue, which
// the oldest existing dispatcher runs. When it is destroyed the next oldest takes over, with every action
// still queued; when the last one goes, the actions still queued are dropped.
#pragma once

#include <functional>
#include <string_view>

#include "platform/engine/Component.h"

namespace engine {

class MainThreadDispatcher : public Component {
public:
    static constexpr std::string_view TypeName = "MainThreadDispatcher";

    // Any thread: queues `action`; throws engine::Error when no dispatcher exists.
    static void enqueue(std::function<void()> action);
    // Any thread: whether a dispatcher exists.
    static bool exists();

    void onCreate() override;
    void onUpdate() override;
    void onDestroy() override;
};

} // namespace engine
