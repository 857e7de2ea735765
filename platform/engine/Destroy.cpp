/*
 * Deferred destruction is queued with the current engine's scenes, so it throws when no engine
 * exists; immediate destruction goes straight to Lifecycle.
 */
#include "platform/engine/Destroy.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Lifecycle.h"

namespace engine {

void destroy(SceneObject& object) {
    Engine::current().scenes().destroyLater(object);
}
void destroy(Component& component) {
    Engine::current().scenes().destroyLater(component);
}
void destroyImmediate(SceneObject& object) {
    Lifecycle::destroyNow(object);
}
void destroyImmediate(Component& component) {
    Lifecycle::destroyNow(component);
}

} // namespace engine
