// Scene objects: a named node of a scene with an active flag, a parent, ordered children and components.
// Objects are owned by their parent or their scene; code keeps Handle<SceneObject>. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace engine {

class Scene;

class SceneObject : public EngineObject {
public:
    // Makes an object at the top level of the active scene, or under `parent`.
    static Handle<SceneObject> create(std::string name, SceneObject* parent = nullptr);

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    // Activating an object runs the pending creation hooks of the components that become active.
    void setActive(bool active);

    SceneObject* parent() const { return parent_; }
    Scene& scene() const;
    std::size_t childCount() const { return children_.size(); }
    SceneObject& child(std::size_t index) const { return *children_.at(index); }
    std::size_t siblingIndex() const;
    void setAsLastSibling();
    // Moves this object under `parent` (at the end of its children), or to the top level of its scene.
    void setParent(SceneObject* parent);
    // The descendant at a path of child names such as "UIWindow/Slider/txt_tips"; nullptr when none.
    SceneObject* find(std::string_view path) const;

    // Marks this top-level object (with its children) to survive scene loads.
    void keepAcrossSceneLoads();

    // Adds a component; its creation hook runs inside this call when the object is active.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        return static_cast<T&>(addComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component& addComponent(std::unique_ptr<Component> component);

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed()) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInChild(std::string_view path) const {
        SceneObject* child = find(path);
        return child ? child->getComponent<T>() : nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Scene;
    friend class Lifecycle;
    explicit SceneObject(std::string name) : name_(std::move(name)) {}

    std::string name_;
    bool active_ = true;
    SceneObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

} // namespace engine
