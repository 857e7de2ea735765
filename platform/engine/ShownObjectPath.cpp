/*
 * Translates between objects and the paths that name them, looking only at shown objects. Both
 * directions number namesakes over the same list from shownChildren, so the "#N" that segmentOf
 * writes counts the same objects that resolveSegment counts. Lookup walks from the top level down,
 * and path building walks from the object up.
 */
#include "platform/engine/ShownObjectPath.h"

#include <charconv>
#include <vector>

#include "platform/engine/Scenes.h"

namespace engine {
namespace {

// Tests only the object's own flag; the callers cover the ancestors by going through each level.
bool shown(const SceneObject& object) {
    return !object.isDestroyed() && object.activeSelf();
}

// The shown objects one level below `parent`, or the shown top-level objects in search order.
std::vector<SceneObject*> shownChildren(const Scenes& scenes, const SceneObject* parent) {
    std::vector<SceneObject*> out;
    auto take = [&](SceneObject& object) {
        if (shown(object)) out.push_back(&object);
    };
    if (parent) {
        for (std::size_t i = 0; i < parent->childCount(); ++i)
            take(parent->child(i));
        return out;
    }
    for (const Scene* scene : scenes.loaded())
        for (const auto& root : scene->roots())
            take(*root);
    for (const auto& root : scenes.keptScene().roots())
        take(*root);
    return out;
}

// The n-th (from 1) shown object named `name` among `candidates`.
SceneObject* nthNamed(const std::vector<SceneObject*>& candidates, std::string_view name, int n) {
    // The count drops only on a name match: for n = 2, [a, b, a] gives the third entry. n must be
    // at least 1.
    for (SceneObject* object : candidates)
        if (object->name() == name && --n == 0) return object;
    return nullptr;
}

// One path segment: an exact name first, else "name#N".
SceneObject* resolveSegment(const std::vector<SceneObject*>& candidates, std::string_view segment) {
    // The exact name goes first, so an object really named "btn#2" can be reached by that name.
    if (SceneObject* exact = nthNamed(candidates, segment, 1)) return exact;
    // The last '#' splits the segment: "a#b#2" means the second object named "a#b".
    const auto hash = segment.rfind('#');
    if (hash == std::string_view::npos || hash + 1 == segment.size()) return nullptr;
    int n = 0;
    const char* first = segment.data() + hash + 1;
    const char* last = segment.data() + segment.size();
    auto [end, error] = std::from_chars(first, last, n);
    // The whole suffix must be a number from 1 up; "a#2x", "a#0" and an overflowing number find
    // nothing.
    if (error != std::errc() || end != last || n < 1) return nullptr;
    return nthNamed(candidates, segment.substr(0, hash), n);
}

// The segment that addresses `object` among the shown children of its parent.
std::string segmentOf(const Scenes& scenes, const SceneObject& object) {
    int n = 0;
    for (SceneObject* sibling : shownChildren(scenes, object.parent())) {
        if (sibling->name() == object.name()) ++n;
        if (sibling == &object) break;
    }
    return n <= 1 ? object.name() : object.name() + "#" + std::to_string(n);
}

} // namespace

SceneObject* findShownObject(const Scenes& scenes, std::string_view path) {
    SceneObject* current = nullptr;
    for (bool more = true; more;) {
        const auto slash = path.find('/');
        more = slash != std::string_view::npos;
        current = resolveSegment(shownChildren(scenes, current), path.substr(0, slash));
        // Must stop here, since a null parent would make the next round search the top level
        // again.
        if (!current) return nullptr;
        if (more) path.remove_prefix(slash + 1);
    }
    return current;
}

std::string shownPathOf(const Scenes& scenes, const SceneObject& object) {
    std::string path;
    for (const SceneObject* at = &object; at; at = at->parent()) {
        // One hidden or destroyed ancestor is enough to leave the object without a path.
        if (!shown(*at)) return {};
        path = path.empty() ? segmentOf(scenes, *at) : segmentOf(scenes, *at) + "/" + path;
    }
    return path;
}

} // namespace engine
