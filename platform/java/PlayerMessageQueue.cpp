#include "platform/java/PlayerMessageQueue.h"

namespace java {

namespace {

// Closes the queue when the process's static objects go.
struct ClosedAtExit {
    PlayerMessageQueue& queue;
    ~ClosedAtExit() { queue.close(); }
};

} // namespace

PlayerMessageQueue& PlayerMessageQueue::instance() {
    // Never destroyed: daemon Java threads may still send while the process exits.
    static PlayerMessageQueue& queue = *new PlayerMessageQueue;
    static const ClosedAtExit closer{queue};
    return queue;
}

void PlayerMessageQueue::close() {
    messages_.close();
}

void PlayerMessageQueue::push(PlayerMessage message) {
    messages_.push(std::move(message));
}

void PlayerMessageQueue::drain(const std::function<void(const PlayerMessage&)>& deliver) {
    messages_.drain(deliver);
}

} // namespace java
