// Messages that Java sends to scene objects (GamePlayer.sendMessage): any thread pushes (the player class's
// native method), the main thread drains them in arrival order (MessageDelivery, once per frame). A message
// whose text is none carries no argument: Java sent a null text (or used the two-argument sendMessage), as
// the three web-ad events without a payload do.
// This queue stands in for the phone engine's own delivery of Java messages, which lies outside the
// system; its lock belongs to that stand-in, not to the system's own locks.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/engine/LockedQueue.h"

namespace java {

struct PlayerMessage {
    std::string objectName;
    std::string operation;
    std::optional<std::string> text;
};

class PlayerMessageQueue {
public:
    // The queue that the player class's native method fills. It outlives the process's static objects:
    // at exit it is closed, and messages sent after that are dropped.
    static PlayerMessageQueue& instance();

    // Any thread.
    void push(PlayerMessage message);
    // Main thread: hands every message queued before the call to deliver, in arrival order; messages pushed
    // meanwhile wait for the next drain. When deliver throws, the messages after the failing one stay queued
    // at the front and the error reaches the caller.
    void drain(const std::function<void(const PlayerMessage&)>& deliver);
    // Drops the messages queued and every later one.
    void close();

private:
    engine::LockedQueue<PlayerMessage> messages_;
};

} // namespace java
