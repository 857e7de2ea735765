// Instantiating object templates and cloning live objects, with or without a parent. The clone keeps the
// source's active state; creation hooks run inside the call for its active components. Main thread only.
#pragma once

#include "platform/engine/Asset.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"

namespace engine {

// Throws engine::Error for a malformed template; nothing is added to the scene then.
Handle<SceneObject> instantiate(const ObjectTemplate& source, SceneObject* parent = nullptr);
Handle<SceneObject> instantiate(const SceneObject& source, SceneObject* parent = nullptr);

} // namespace engine
