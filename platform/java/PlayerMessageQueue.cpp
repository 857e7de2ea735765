#include "platform/java/PlayerMessageQueue.h"

namespace java {

PlayerMessageQueue& PlayerMessageQueue::instance() {
    static PlayerMessageQueue queue;
    return queue;
}

void PlayerMessageQueue::push(PlayerMessage message) {
    std::lock_guard lock(messagesLock_);
    messages_.push_back(std::move(message));
}

void PlayerMessageQueue::drain(const std::function<void(const PlayerMessage&)>& deliver) {
    std::deque<PlayerMessage> batch;
    {
        std::lock_guard lock(messagesLock_);
        batch.swap(messages_);
    }
    while (!batch.empty()) {
        PlayerMessage message = std::move(batch.front());
        batch.pop_front();
        try {
            deliver(message);
        } catch (...) {
            std::lock_guard lock(messagesLock_);
            messages_.insert(messages_.begin(), std::make_move_iterator(batch.begin()),
                             std::make_move_iterator(batch.end()));
            throw;
        }
    }
}

} // namespace java
