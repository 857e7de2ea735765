#include "platform/java/PlayerMessageQueue.h"

namespace java {

PlayerMessageQueue& PlayerMessageQueue::instance() {
    static PlayerMessageQueue queue;
    return queue;
}

void PlayerMessageQueue::push(PlayerMessage message) {
    messages_.push(std::move(message));
}

void PlayerMessageQueue::drain(const std::function<void(const PlayerMessage&)>& deliver) {
    messages_.drain(deliver);
}

} // namespace java
