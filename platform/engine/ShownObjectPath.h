// Paths that address objects on screen, as a person types them:
// "Canvas/PatchWindow/UIWindow/MessgeBox/btn_ok" names a chain of active objects from a top-level one down.
// Hidden objects are passed over, so a hidden template never shadows a shown clone of the same name. Among
// shown siblings of one name, "name#2" is the second in sibling order ("name" and "name#1" the first). Main
// thread only.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class Scenes;
class SceneObject;

// The shown object at `path`: its first segment is a top-level object of the loaded scenes, then of the
// kept scene. nullptr when no shown object is there.
SceneObject* findShownObject(const Scenes& scenes, std::string_view path);

// The path that findShownObject resolves to `object`; empty when the object is not shown.
std::string shownPathOf(const Scenes& scenes, const SceneObject& object);

} // namespace engine
