/*
 * Hooks a static drain function into the engine's frame loop for as long as the object lives; the
 * engine must outlive it.
 */
#include "platform/java/MessageDelivery.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectMessages.h"
#include "platform/java/PlayerMessageQueue.h"

namespace java {

MessageDelivery::MessageDelivery(engine::Engine& engine)
    : engine_(engine), serviceId_(engine.addFrameService(&MessageDelivery::deliverQueued)) {}

MessageDelivery::~MessageDelivery() {
    engine_.removeFrameService(serviceId_);
}

void MessageDelivery::deliverQueued() {
    PlayerMessageQueue::instance().drain([](const PlayerMessage& message) {
        // Caught per message, because an exception leaving this callback would end the drain and
        // hold the remaining messages back until a later one.
        try {
            engine::deliverMessage(message.objectName, message.operation, message.text);
        } catch (...) {
            engine::log::exception(std::current_exception());
        }
    });
}

} // namespace java
