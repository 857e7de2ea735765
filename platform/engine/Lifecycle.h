// Engine internals that create, attach and destroy scene objects and run component hooks. Used by the
// scene, instantiation and frame-loop code; game code uses SceneObject, instantiate() and destroy().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"

namespace engine {

class Scene;

class Lifecycle {
public:
    static std::unique_ptr<SceneObject> makeObject(std::string name);
    // Attaches a component without running hooks (trees being built).
    static Component& attach(SceneObject& object, std::unique_ptr<Component> component);
    // Puts a detached tree under `parent`, or at the top level of `scene`.
    static SceneObject& place(std::unique_ptr<SceneObject> object, SceneObject* parent, Scene& scene);
    // Runs the pending creation hooks of the active part of the tree.
    static void createActive(SceneObject& root);
    static void create(Component& component);

    static void start(Component& component);
    static void update(Component& component);

    // Hooks, destroyed marks and detaching at once; memory is freed at the end of the frame.
    static void destroyNow(SceneObject& object);
    static void destroyNow(Component& component);
    static void setActiveRaw(SceneObject& object, bool active) { object.active_ = active; }

private:
    static void destroyTree(SceneObject& object);
    static void runDestroyHook(Component& component);
};

// Calls a hook and logs what it throws.
template <class F>
void runHook(F&& hook) {
    try {
        hook();
    } catch (...) {
        log::exception(std::current_exception());
    }
}

} // namespace engine
