/*
 * Owns the loaded scenes and the kept scene, and walks, searches, replaces and empties them.
 * Loading builds the new trees first, then destroys the old objects, places the new ones, fills
 * their fields and finally runs creation. Destruction can also be queued as handles and carried
 * out by runDeferredDestruction, while memory handed to bury is released by freeBuried.
 */
#include "platform/engine/Scenes.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Lifecycle.h"
#include "platform/engine/ObjectTree.h"

namespace engine {
namespace {

// A destroyed object hides its whole subtree. The loops go by index and read the size again each
// round, because the visitor may add components or children and so reallocate the lists.
void visitTree(SceneObject& object, const std::function<void(Component&)>& visit) {
    if (object.isDestroyed()) return;
    for (std::size_t i = 0; i < object.components().size(); ++i) {
        Component& c = *object.components()[i];
        if (!c.isDestroyed()) visit(c);
    }
    for (std::size_t i = 0; i < object.childCount(); ++i)
        visitTree(object.child(i), visit);
}

// Tests the object before its children, so a parent wins over a descendant of the same name.
SceneObject* findInTree(SceneObject& object, std::string_view name) {
    if (object.isDestroyed()) return nullptr;
    if (object.name() == name) return &object;
    for (std::size_t i = 0; i < object.childCount(); ++i)
        if (auto* found = findInTree(object.child(i), name)) return found;
    return nullptr;
}

} // namespace

// The kept scene is held apart from loaded_, which is why loading a scene does not clear it.
Scenes::Scenes() : kept_(std::make_unique<Scene>("KeptAcrossSceneLoads", true)) {}

Scenes::~Scenes() = default;

Scene& Scenes::activeScene() {
    if (loaded_.empty()) loaded_.push_back(std::make_unique<Scene>("Untitled"));
    return *loaded_.back();
}

std::vector<Scene*> Scenes::loaded() const {
    std::vector<Scene*> out;
    for (const auto& s : loaded_)
        out.push_back(s.get());
    return out;
}

void Scenes::loadSingle(const SceneDescription& description) {
    loadSingle(description.scene.value("name", description.name),
               description.scene.value("objects", Json::array()));
}

void Scenes::loadSingle(std::string name, const Json& objects) {
    if (!objects.is_array()) throw Error("scene '" + name + "': objects must be a list");
    // All trees are built before anything is destroyed, so a description that fails here leaves
    // the current scenes as they were.
    std::vector<BuiltTree> trees;
    try {
        for (const auto& tree : objects)
            trees.push_back(ObjectTree::build(tree));
    } catch (const JsonError& e) {
        throw Error("scene '" + name + "': " + e.what());
    }
    // Takes the front root each time instead of iterating, as destruction changes the list; the
    // loop relies on destroyNow removing the root from it.
    for (auto& scene : loaded_)
        while (!scene->roots().empty())
            Lifecycle::destroyNow(*scene->roots().front());
    loaded_.clear();
    loaded_.push_back(std::make_unique<Scene>(std::move(name)));
    Scene& scene = *loaded_.back();
    std::vector<SceneObject*> roots;
    for (auto& tree : trees)
        roots.push_back(&Lifecycle::place(std::move(tree.root), nullptr, scene));
    // Resolves a reference such as {"ref": "A/B/C"}: A is looked up among the new scene's roots,
    // then "B/C" below it. A missing or non-text "ref", or an unknown name, gives nullptr.
    auto resolve = [&scene](const Json& reference) -> SceneObject* {
        auto it = reference.find("ref");
        if (it == reference.end() || !it->is_string()) return nullptr;
        std::string path = it->get<std::string>();
        auto slash = path.find('/');
        SceneObject* root = scene.findRoot(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        return root->find(path.substr(slash + 1));
    };
    // Fields are set only after all roots are placed, so a reference in one tree can reach an
    // object in another.
    for (auto& tree : trees)
        ObjectTree::setFields(tree, resolve);
    // Creation comes last, so that hooks find the fields set and the other trees in place.
    for (SceneObject* root : roots)
        Lifecycle::createActive(*root);
}

void Scenes::forEachComponent(const std::function<void(Component&)>& visit) const {
    auto visitScene = [&](const Scene& scene) {
        for (std::size_t i = 0; i < scene.roots().size(); ++i)
            visitTree(*scene.roots()[i], visit);
    };
    for (const auto& scene : loaded_)
        visitScene(*scene);
    visitScene(*kept_);
}

std::vector<Handle<Component>> Scenes::allComponents() const {
    std::vector<Handle<Component>> out;
    forEachComponent([&](Component& c) { out.emplace_back(&c); });
    return out;
}

SceneObject* Scenes::findObject(std::string_view name) const {
    auto search = [&](const Scene& scene) -> SceneObject* {
        for (const auto& root : scene.roots())
            if (auto* found = findInTree(*root, name)) return found;
        return nullptr;
    };
    for (const auto& scene : loaded_)
        if (auto* found = search(*scene)) return found;
    return search(*kept_);
}

void Scenes::destroyAll() {
    for (auto& scene : loaded_)
        while (!scene->roots().empty())
            Lifecycle::destroyNow(*scene->roots().front());
    while (!kept_->roots().empty())
        Lifecycle::destroyNow(*kept_->roots().front());
}

void Scenes::destroyLater(SceneObject& object) {
    pendingObjects_.emplace_back(&object);
}
void Scenes::destroyLater(Component& component) {
    pendingComponents_.emplace_back(&component);
}

void Scenes::runDeferredDestruction() {
    // The list is moved out first: a component queued during this loop goes into the emptied
    // member and waits for the next call.
    auto components = std::move(pendingComponents_);
    pendingComponents_.clear();
    for (auto& c : components)
        if (c) Lifecycle::destroyNow(*c);
    // Taken after the components are done, so objects queued by their destruction still go in this
    // pass. The handle test skips those already gone.
    auto objects = std::move(pendingObjects_);
    pendingObjects_.clear();
    for (auto& o : objects)
        if (o) Lifecycle::destroyNow(*o);
}

void Scenes::freeBuried() {
    // Destroying a component's memory may bury more (its members own objects); loop until settled.
    while (!buriedObjects_.empty() || !buriedComponents_.empty()) {
        auto objects = std::move(buriedObjects_);
        // Both local lists are freed at the end of each round, components before objects; anything
        // buried meanwhile lands in the emptied members and is picked up by the next round.
        auto components = std::move(buriedComponents_);
        buriedObjects_.clear();
        buriedComponents_.clear();
    }
}

} // namespace engine
