/*
 * Builds an object tree from JSON, places it in a scene and runs its creation hooks. A template
 * supplies stored JSON, while a live object is first written out along with a list of the objects
 * it refers to outside itself.
 */
#include "platform/engine/Instantiate.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Lifecycle.h"
#include "platform/engine/ObjectTree.h"

namespace engine {
namespace {

Handle<SceneObject> placeBuilt(const Json& tree, SceneObject* parent,
                               const std::vector<SceneObject*>& outside) {
    if (parent && parent->isDestroyed()) throw Error("cannot instantiate under a destroyed parent");
    BuiltTree built = ObjectTree::build(tree);
    SceneObject& root = *built.root;
    ObjectTree::setFields(built, [&](const Json& reference) -> SceneObject* {
        // With two outside objects, index 1 gives the second and index 2 gives null. Templates
        // pass an empty list, so such references become null.
        if (auto it = reference.find("outside"); it != reference.end() && it->is_number_unsigned()) {
            auto index = it->get<std::size_t>();
            return index < outside.size() ? outside[index] : nullptr;
        }
        return ObjectTree::resolvePath(root, reference);
    });
    auto& scenes = Engine::current().scenes();
    // Fields are set before this, so creation hooks see them filled in.
    Lifecycle::place(std::move(built.root), parent, parent ? parent->scene() : scenes.activeScene());
    Lifecycle::createActive(root);
    return &root;
}

} // namespace

Handle<SceneObject> instantiate(const ObjectTemplate& source, SceneObject* parent) {
    try {
        return placeBuilt(source.tree, parent, {});
    } catch (const JsonError& e) {
        throw Error("template '" + source.name + "': " + e.what());
    }
}

Handle<SceneObject> instantiate(const SceneObject& source, SceneObject* parent) {
    if (source.isDestroyed()) throw Error("cannot instantiate a destroyed object");
    std::vector<SceneObject*> outside;
    Json tree = ObjectTree::write(source, outside);
    return placeBuilt(tree, parent, outside);
}

} // namespace engine
