/*
 * Looks up a live top-level object by name; the first match wins.
 */
#include "platform/engine/Scene.h"

namespace engine {

SceneObject* Scene::findRoot(std::string_view name) const {
    for (const auto& root : roots_)
        if (!root->isDestroyed() && root->name() == name) return root.get();
    return nullptr;
}

} // namespace engine
