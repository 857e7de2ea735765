// A scene: a named set of top-level objects that it owns. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/SceneObject.h"

namespace engine {

class Scene {
public:
    explicit Scene(std::string name, bool keptAcrossLoads = false)
        : name_(std::move(name)), kept_(keptAcrossLoads) {}
    const std::string& name() const { return name_; }
    // The scene of objects kept across scene loads.
    bool isKeptScene() const { return kept_; }
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    // The top-level object of that name; nullptr when none.
    SceneObject* findRoot(std::string_view name) const;

private:
    friend class SceneObject;
    friend class Lifecycle;
    std::string name_;
    bool kept_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
};

} // namespace engine
