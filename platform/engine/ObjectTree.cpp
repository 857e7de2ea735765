/*
 * Converts between JSON trees and scene objects in both directions. Building has two steps: build
 * creates objects and components and sets their fields aside in pending, then setFields fills them
 * in once every reference target can exist. Writing walks a live tree and skips destroyed children
 * and components; a reference inside the tree becomes a relative path, one outside it an index
 * into the caller's list. Component types and their names are matched through the current engine's
 * registry.
 */
#include "platform/engine/ObjectTree.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Lifecycle.h"

namespace engine {
namespace {

// One entry of a node's "components": the registered type and the fields to set on it.
struct ComponentEntry {
    std::string type;
    Json fields;
};

const JsonFields<ComponentEntry>& componentEntryFields() {
    static const JsonFields<ComponentEntry> fields{jsonField("type", &ComponentEntry::type),
                                                   jsonField("fields", &ComponentEntry::fields)};
    return fields;
}

// A JSON value by address, not copied: into the tree being read, or into the child trees being written.
struct JsonViewCodec {
    // The pointer is good only while the JSON it was read from lives and stays in place.
    static void read(const Json& json, const Json*& value, const FieldContext&) { value = &json; }
    static Json write(const Json* value, const FieldContext&) { return value ? *value : Json(); }
};

struct NodeDocument {
    std::string name = "Object";
    bool active = true;
    std::vector<ComponentEntry> components;
    // Not owned: these point into the source tree when reading and into a local vector of
    // writeNode when writing.
    std::vector<const Json*> children;
};

const JsonFields<NodeDocument>& nodeFields() {
    static const JsonFields<NodeDocument> fields{
        jsonField("name", &NodeDocument::name), jsonField("active", &NodeDocument::active),
        jsonField("components", &NodeDocument::components,
                  ListCodec<ComponentEntry, TableCodec<ComponentEntry>>{tableCodec(componentEntryFields())}),
        jsonField("children", &NodeDocument::children, ListCodec<const Json*, JsonViewCodec>{})};
    return fields;
}

// Builds one node and, by recursion, its subtree. A node's own components enter `pending` before
// those of its children. Each node is held by a unique_ptr until it is returned, so a throw on the
// way drops it.
std::unique_ptr<SceneObject> buildNode(const Json& node, std::vector<PendingFields>& pending) {
    if (!node.is_object()) throw Error("object tree node is not a JSON object");
    NodeDocument document = nodeFields().read(node);
    auto object = Lifecycle::makeObject(document.name);
    Lifecycle::setActiveRaw(*object, document.active);
    auto& registry = Engine::current().components();
    for (ComponentEntry& entry : document.components) {
        const auto* componentType = registry.find(entry.type);
        if (!componentType)
            throw Error("unknown component type '" + entry.type + "' on object '" + object->name() + "'");
        Component& c = Lifecycle::attach(*object, componentType->make());
        // Keeps the component's address, so the built tree must stay alive until setFields has
        // run.
        pending.push_back({&c, std::move(entry.fields)});
    }
    for (const Json* child : document.children) {
        auto built = buildNode(*child, pending);
        Lifecycle::place(std::move(built), object.get(), Engine::current().scenes().keptScene());
    }
    return object;
}

// Walks up from `object`, putting each name in front: for B under A under the root it gives "A/B",
// for the root itself an empty text. The root's own name is left out. Call it only when isInside
// holds; otherwise the walk runs on to the topmost object and the path starts there.
std::string relativePath(const SceneObject& root, const SceneObject* object) {
    std::string path;
    for (const SceneObject* o = object; o && o != &root; o = o->parent())
        path = path.empty() ? o->name() : o->name() + "/" + path;
    return path;
}

// The root counts as inside itself; a null object is inside nothing.
bool isInside(const SceneObject& root, const SceneObject* object) {
    for (const SceneObject* o = object; o; o = o->parent())
        if (o == &root) return true;
    return false;
}

Json writeNode(const SceneObject& node, const FieldContext& context) {
    NodeDocument document;
    document.name = node.name();
    document.active = node.activeSelf();
    auto& registry = Engine::current().components();
    for (const auto& c : node.components()) {
        if (c->isDestroyed()) continue;
        const auto* type = registry.typeOf(*c);
        // Fails the whole write rather than leaving the component out of the copy.
        if (!type)
            throw Error("component on '" + node.name() + "' has no registered type and cannot be copied");
        document.components.push_back({type->name, ComponentRegistry::writeFields(*type, *c, context)});
    }
    std::vector<Json> children;
    for (std::size_t i = 0; i < node.childCount(); ++i)
        if (!node.child(i).isDestroyed()) children.push_back(writeNode(node.child(i), context));
    // Addresses are taken only after the vector is complete, since push_back may move its
    // elements. The vector must also outlive the nodeFields().write call, which reads through
    // these pointers.
    for (const Json& child : children)
        document.children.push_back(&child);
    return nodeFields().write(document, context);
}

} // namespace

// A JSON null and a context without a resolver both give nullptr.
SceneObject* resolveReference(const Json& json, const FieldContext& context) {
    if (json.is_null()) return nullptr;
    return context.resolve ? context.resolve(json) : nullptr;
}

// Goes by the object's component order; destroyed components are passed over before `match` sees
// them.
Component* firstComponentMatching(SceneObject& object, const std::function<bool(Component&)>& match) {
    for (const auto& c : object.components())
        if (!c->isDestroyed() && match(*c)) return c.get();
    return nullptr;
}

BuiltTree ObjectTree::build(const Json& tree) {
    BuiltTree built;
    built.root = buildNode(tree, built.pending);
    return built;
}

SceneObject* ObjectTree::resolvePath(SceneObject& root, const Json& reference) {
    // find answers end() for JSON that is not an object, so this one test covers a wrong kind of
    // value as well as a missing "ref".
    auto it = reference.find("ref");
    if (it == reference.end() || !it->is_string()) return nullptr;
    return root.find(it->get<std::string>());
}

void ObjectTree::setFields(BuiltTree& tree, const std::function<SceneObject*(const Json&)>& resolve) {
    FieldContext context{resolve, {}};
    auto& registry = Engine::current().components();
    for (auto& p : tree.pending) {
        const auto* type = registry.typeOf(*p.component);
        if (type) ComponentRegistry::readFields(*type, *p.component, p.fields, context);
    }
    // Makes a second call on the same tree do nothing. If reading a field throws, the list is left
    // as it was.
    tree.pending.clear();
}

Json ObjectTree::write(const SceneObject& root, std::vector<SceneObject*>& outside) {
    FieldContext context;
    context.pathOf = [&](const SceneObject* object) -> Json {
        if (isInside(root, object)) return {{"ref", relativePath(root, object)}};
        // The index is the position just filled: the first outside reference gives {"outside": 0},
        // the next {"outside": 1}. An object referenced twice is listed twice.
        outside.push_back(const_cast<SceneObject*>(object));
        return {{"outside", outside.size() - 1}};
    };
    return writeNode(root, context);
}

} // namespace engine
