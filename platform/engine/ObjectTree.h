// Builds scene objects from the object-tree format and writes live objects back to it:
// {"name": text, "active": bool (default true), "components": [{"type": registered component type,
// "fields": {...}}], "children": [object trees]}. References in fields are {"ref": path} with the path
// relative to the tree's root ("" is the root itself; for scenes the first segment names a top-level
// object). Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/FieldCodec.h"
#include "platform/engine/SceneObject.h"

namespace engine {

class Scene;

struct PendingFields {
    Component* component;
    Json fields;
};

struct BuiltTree {
    std::unique_ptr<SceneObject> root;
    // Component fields, set once the whole tree exists (references resolve against it).
    std::vector<PendingFields> pending;
};

class ObjectTree {
public:
    // Builds a detached tree; throws engine::Error for a malformed tree or an unknown component type.
    static BuiltTree build(const Json& tree);
    // Resolves and sets the fields of several trees built together (a scene's top-level objects).
    static void setFields(BuiltTree& tree, const std::function<SceneObject*(const Json&)>& resolve);
    // Resolves {"ref": path} against `root` ("" is the root itself); nullptr when nothing is there.
    static SceneObject* resolvePath(SceneObject& root, const Json& reference);
    // The tree of a live object; references to objects outside it stay pointing at them.
    static Json write(const SceneObject& root, std::vector<SceneObject*>& outside);
};

} // namespace engine
