#include "platform/engine/ObjectTree.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Lifecycle.h"

namespace engine {
namespace {

std::unique_ptr<SceneObject> buildNode(const Json& node, std::vector<PendingFields>& pending) {
    if (!node.is_object()) throw Error("object tree node is not a JSON object");
    auto object = Lifecycle::makeObject(node.value("name", std::string("Object")));
    Lifecycle::setActiveRaw(*object, node.value("active", true));
    auto& registry = Engine::current().components();
    for (const auto& entry : node.value("components", Json::array())) {
        const std::string type = entry.value("type", std::string());
        const auto* componentType = registry.find(type);
        if (!componentType)
            throw Error("unknown component type '" + type + "' on object '" + object->name() + "'");
        Component& c = Lifecycle::attach(*object, componentType->make());
        pending.push_back({&c, entry.value("fields", Json::object())});
    }
    for (const auto& child : node.value("children", Json::array())) {
        auto built = buildNode(child, pending);
        Lifecycle::place(std::move(built), object.get(), Engine::current().scenes().keptScene());
    }
    return object;
}

std::string relativePath(const SceneObject& root, const SceneObject* object) {
    std::string path;
    for (const SceneObject* o = object; o && o != &root; o = o->parent())
        path = path.empty() ? o->name() : o->name() + "/" + path;
    return path;
}

bool isInside(const SceneObject& root, const SceneObject* object) {
    for (const SceneObject* o = object; o; o = o->parent())
        if (o == &root) return true;
    return false;
}

Json writeNode(const SceneObject& node, const FieldContext& context) {
    Json out = Json::object();
    out["name"] = node.name();
    out["active"] = node.activeSelf();
    Json components = Json::array();
    auto& registry = Engine::current().components();
    for (const auto& c : node.components()) {
        if (c->isDestroyed()) continue;
        const auto* type = registry.typeOf(*c);
        if (!type)
            throw Error("component on '" + node.name() + "' has no registered type and cannot be copied");
        components.push_back(
            {{"type", type->name}, {"fields", ComponentRegistry::writeFields(*type, *c, context)}});
    }
    out["components"] = std::move(components);
    Json children = Json::array();
    for (std::size_t i = 0; i < node.childCount(); ++i)
        if (!node.child(i).isDestroyed()) children.push_back(writeNode(node.child(i), context));
    out["children"] = std::move(children);
    return out;
}

} // namespace

SceneObject* resolveReference(const Json& json, const FieldContext& context) {
    if (json.is_null()) return nullptr;
    return context.resolve ? context.resolve(json) : nullptr;
}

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
    tree.pending.clear();
}

Json ObjectTree::write(const SceneObject& root, std::vector<SceneObject*>& outside) {
    FieldContext context;
    context.pathOf = [&](const SceneObject* object) -> Json {
        if (isInside(root, object)) return {{"ref", relativePath(root, object)}};
        outside.push_back(const_cast<SceneObject*>(object));
        return {{"outside", outside.size() - 1}};
    };
    return writeNode(root, context);
}

} // namespace engine
