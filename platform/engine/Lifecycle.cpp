/*
 * Takes scene objects and components from creation to destruction: trees are built detached,
 * placed in a scene, then given their hooks. Flags on the component (created_, started_,
 * destroying_) decide which hooks may still run. Hooks go through runHook, which catches what they
 * throw, so the surrounding walk goes on. Destroying marks and unlinks at once, but passes
 * ownership to bury, because callers and running hooks may still hold references.
 */
#include "platform/engine/Lifecycle.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

namespace engine {

std::unique_ptr<SceneObject> Lifecycle::makeObject(std::string name) {
    return std::unique_ptr<SceneObject>(new SceneObject(std::move(name)));
}

Component& Lifecycle::attach(SceneObject& object, std::unique_ptr<Component> component) {
    // destroyNow(Component&) finds the owning list through this back pointer.
    component->object_ = &object;
    object.components_.push_back(std::move(component));
    return *object.components_.back();
}

SceneObject& Lifecycle::place(std::unique_ptr<SceneObject> object, SceneObject* parent, Scene& scene) {
    SceneObject& placed = *object;
    std::vector<SceneObject*> stack{&placed};
    Scene* target = parent ? parent->scene_ : &scene; // none while a detached tree is being built
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->scene_ = target;
        for (auto& c : o->children_)
            stack.push_back(c.get());
    }
    placed.parent_ = parent;
    if (parent)
        parent->children_.push_back(std::move(object));
    else
        scene.roots_.push_back(std::move(object));
    return placed;
}

void Lifecycle::createActive(SceneObject& root) {
    if (!root.activeInHierarchy() || root.isDestroyed()) return;
    // A hook may add or destroy components, so the walk uses handles. Components added by these
    // hooks are not in this list.
    std::vector<Handle<Component>> pending;
    for (auto& c : root.components_)
        if (!c->created_) pending.emplace_back(c.get());
    for (auto& c : pending)
        if (c && !c->created_) create(*c);
    // Gathered after the component hooks, so children those hooks added are visited too.
    std::vector<Handle<SceneObject>> children;
    for (auto& child : root.children_)
        children.emplace_back(child.get());
    for (auto& child : children)
        if (child) createActive(*child);
}

void Lifecycle::create(Component& component) {
    // Set before the hook, so a nested createActive cannot run it again, and a hook that throws is
    // not retried.
    component.created_ = true;
    runHook([&] { component.onCreate(); });
}

void Lifecycle::start(Component& component) {
    if (component.started_ || !component.created_) return;
    component.started_ = true;
    runHook([&] { component.onStart(); });
}

void Lifecycle::update(Component& component) {
    if (!component.started_) return;
    runHook([&] { component.onUpdate(); });
}

void Lifecycle::runDestroyHook(Component& component) {
    if (component.isDestroyed() || component.destroying_) return;
    component.destroying_ = true; // a hook that destroys its own component does not run twice
    // A component that was never created gets no onDestroy, but is still marked destroyed.
    if (component.created_) runHook([&] { component.onDestroy(); });
    component.markDestroyed();
    if (Engine::exists()) Engine::current().frameLoop().stopRoutinesOf(component);
}

void Lifecycle::destroyTree(SceneObject& object) {
    // Hooks may destroy siblings or children at once: walk handles, not the vectors they change.
    std::vector<Handle<Component>> components;
    for (auto& c : object.components_)
        components.emplace_back(c.get());
    for (auto& c : components)
        if (c) runDestroyHook(*c);
    std::vector<Handle<SceneObject>> children;
    for (auto& child : object.children_)
        children.emplace_back(child.get());
    for (auto& child : children)
        if (child) destroyTree(*child);
    // Marked last: hooks in the whole subtree run while this object does not yet count as
    // destroyed.
    object.markDestroyed();
}

void Lifecycle::destroyNow(SceneObject& object) {
    if (object.isDestroyed()) return;
    destroyTree(object);
    auto& siblings = object.parent_ ? object.parent_->children_ : object.scene_->roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& o) { return o.get() == &object; });
    // A hook may have destroyed this same object in a nested call, which already unlinked it.
    if (it == siblings.end()) return;
    // Ownership leaves the list before the erase, which would otherwise delete the object here.
    std::unique_ptr<SceneObject> owned = std::move(*it);
    siblings.erase(it);
    Engine::current().scenes().bury(std::move(owned));
}

void Lifecycle::destroyNow(Component& component) {
    if (component.isDestroyed()) return;
    runDestroyHook(component);
    auto& list = component.object_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& c) { return c.get() == &component; });
    // Reached when onDestroy destroyed its own component: the nested call skipped the hook but did
    // the unlinking.
    if (it == list.end()) return;
    std::unique_ptr<Component> owned = std::move(*it);
    list.erase(it);
    Engine::current().scenes().bury(std::move(owned));
}

} // namespace engine
