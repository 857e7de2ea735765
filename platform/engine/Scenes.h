// The loaded scenes and the scene of objects kept across scene loads; finding components among them and
// loading a scene in single mode. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/Scene.h"

namespace engine {

class Scenes {
public:
    Scenes();
    ~Scenes();

    // The scene new top-level objects go to: the last loaded one (one named "Untitled" is made when none is).
    Scene& activeScene();
    Scene& keptScene() { return *kept_; }
    const Scene& keptScene() const { return *kept_; }
    std::vector<Scene*> loaded() const;

    // Single mode: destroys the objects of every loaded scene at once (kept objects survive), then builds
    // the new scene and runs its creation hooks. Throws engine::Error for a malformed description, in which
    // case nothing is destroyed.
    void loadSingle(const SceneDescription& description);
    void loadSingle(std::string name, const nlohmann::ordered_json& objects);

    // Every live component, in tree order: loaded scenes first, then the kept scene.
    void forEachComponent(const std::function<void(Component&)>& visit) const;
    std::vector<Handle<Component>> allComponents() const;

    // One component of type T on an active object of the loaded scenes (the kept scene included).
    template <class T>
    T* findComponent() const {
        T* found = nullptr;
        forEachComponent([&](Component& c) {
            if (!found && c.isActiveAndAlive())
                if (auto* t = dynamic_cast<T*>(&c)) found = t;
        });
        return found;
    }
    // The first live object of that name, searched depth-first through every scene.
    SceneObject* findObject(std::string_view name) const;

    // Destroys every object of every scene at once (shut-down).
    void destroyAll();

    // Frame-loop internals: deferred destruction and the memory of objects already destroyed.
    void destroyLater(SceneObject& object);
    void destroyLater(Component& component);
    void runDeferredDestruction();
    void bury(std::unique_ptr<SceneObject> object) { buriedObjects_.push_back(std::move(object)); }
    void bury(std::unique_ptr<Component> component) { buriedComponents_.push_back(std::move(component)); }
    void freeBuried();

private:
    std::vector<std::unique_ptr<Scene>> loaded_;
    std::unique_ptr<Scene> kept_;
    std::vector<Handle<SceneObject>> pendingObjects_;
    std::vector<Handle<Component>> pendingComponents_;
    std::vector<std::unique_ptr<SceneObject>> buriedObjects_;
    std::vector<std::unique_ptr<Component>> buriedComponents_;
};

} // namespace engine
