// Delivers the messages Java sent through the player class to scene objects, once per frame on the main
// thread, as a frame service of the engine. A message whose operation fails is logged; the ones after it
// are still delivered.
#pragma once

namespace engine {
class Engine;
}

namespace java {

class MessageDelivery {
public:
    // Registers the frame service; it is removed again when this object goes.
    explicit MessageDelivery(engine::Engine& engine);
    ~MessageDelivery();
    MessageDelivery(const MessageDelivery&) = delete;
    MessageDelivery& operator=(const MessageDelivery&) = delete;

    // Main thread: delivers every message queued so far, in arrival order.
    static void deliverQueued();

private:
    engine::Engine& engine_;
    int serviceId_;
};

} // namespace java
