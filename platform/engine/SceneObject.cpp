/*
 * Implements the object tree: creation, activation, moves between parents and scenes, path lookup
 * and adding components. An object is owned by its parent's child list or, at top level, by its
 * scene's root list. Moves take the owning pointer out of the old list and hand it to
 * Lifecycle::place. Creation hooks go through Lifecycle, and are requested once the object has its
 * place and flags.
 */
#include "platform/engine/SceneObject.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Lifecycle.h"
#include "platform/engine/Log.h"

namespace engine {

Handle<SceneObject> SceneObject::create(std::string name, SceneObject* parent) {
    auto& scenes = Engine::current().scenes();
    return &Lifecycle::place(Lifecycle::makeObject(std::move(name)), parent,
                             parent ? parent->scene() : scenes.activeScene());
}

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

void SceneObject::setActive(bool active) {
    // Setting the same value again does nothing, so no creation pass is started for it.
    if (active_ == active) return;
    active_ = active;
    if (active && scene_) Lifecycle::createActive(*this);
}

Scene& SceneObject::scene() const {
    return *scene_;
}

std::size_t SceneObject::siblingIndex() const {
    const auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return i;
    return 0;
}

void SceneObject::setAsLastSibling() {
    auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& o) { return o.get() == this; });
    // Rotating keeps the order of the others: moving b in [a, b, c, d] gives [a, c, d, b].
    if (it != siblings.end()) std::rotate(it, it + 1, siblings.end());
}

void SceneObject::setParent(SceneObject* parent) {
    if (isDestroyed()) throw Error("cannot move a destroyed object");
    if (parent == parent_) return;
    // Walks up from the new parent; meeting this object there would close a cycle in which the
    // tree owns itself.
    for (SceneObject* p = parent; p; p = p->parent_)
        if (p == this) throw Error("cannot make an object a child of itself or of its own child");
    auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& o) { return o.get() == this; });
    // Ownership must leave the list before the erase, which would otherwise delete this object in
    // the middle of its own method.
    std::unique_ptr<SceneObject> owned = std::move(*it);
    siblings.erase(it);
    Scene& scene = parent ? parent->scene() : *scene_;
    Lifecycle::place(std::move(owned), parent, scene);
    // Checked after the move, because the new chain of parents decides whether the object is
    // active now.
    if (activeInHierarchy()) Lifecycle::createActive(*this);
}

// Descends one name per round: "A/B" looks for A here, then for B under that A. An empty path
// gives this object. Only the first live child of a name is followed, with no return to a later
// namesake.
SceneObject* SceneObject::find(std::string_view path) const {
    const SceneObject* current = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        const SceneObject* next = nullptr;
        for (const auto& child : current->children_)
            if (!child->isDestroyed() && child->name_ == name) {
                next = child.get();
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<SceneObject*>(current);
}

void SceneObject::keepAcrossSceneLoads() {
    if (isDestroyed()) throw Error("cannot keep a destroyed object across scene loads");
    if (parent_) {
        log::warning("keepAcrossSceneLoads only works for top-level objects: " + name_);
        return;
    }
    Scene& kept = Engine::current().scenes().keptScene();
    if (scene_ == &kept) return;
    auto& roots = scene_->roots_;
    auto it = std::find_if(roots.begin(), roots.end(), [&](auto& o) { return o.get() == this; });
    std::unique_ptr<SceneObject> owned = std::move(*it);
    roots.erase(it);
    Lifecycle::place(std::move(owned), nullptr, kept);
}

Component& SceneObject::addComponent(std::unique_ptr<Component> component) {
    if (isDestroyed()) throw Error("cannot add a component to a destroyed object");
    Component& added = Lifecycle::attach(*this, std::move(component));
    // Without a scene, or under an inactive parent, the component is only attached and its
    // creation is not run here.
    if (activeInHierarchy() && scene_) Lifecycle::create(added);
    return added;
}

} // namespace engine
