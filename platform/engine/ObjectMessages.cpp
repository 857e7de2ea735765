/*
 * Finds the object by name in the current engine's scenes, offers the operation to its live
 * components and counts those that accept it.
 */
#include "platform/engine/ObjectMessages.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace engine {

int deliverMessage(std::string_view objectName, std::string_view operation,
                   const std::optional<std::string>& text) {
    SceneObject* object = Engine::current().scenes().findObject(objectName);
    if (!object) {
        log::warning("message " + std::string(operation) + ": object " + std::string(objectName) +
                     " not found");
        return 0;
    }
    // Handles in a separate list, since an operation may destroy components or change the object's
    // component list.
    std::vector<Handle<Component>> receivers;
    for (const auto& c : object->components())
        if (!c->isDestroyed()) receivers.emplace_back(c.get());
    int taken = 0;
    for (auto& c : receivers)
        if (c && c->callOperation(operation, text)) ++taken;
    if (taken == 0)
        log::warning("message " + std::string(operation) + " has no receiver on object " +
                     std::string(objectName));
    return taken;
}

} // namespace engine
