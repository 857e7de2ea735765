// The simulated build of a package for the editor simulation mode: assets read straight from the content
// folder, no bundles. Written by the content builder for a build pipeline name and a package name at
// <simulationRoot>/<pipeline>/<package>/SimulateManifest.json:
//   {"format": 1, "package": "DefaultPackage", "version": "Simulate", "root": "/abs/content",
//    "assets": [{"location": "Assets/...", "kind": "scene", "file": "Assets/....scene.json"}]}
// "file" is relative to "root" and follows the package file name rules; "kind" is an engine::kindName.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "platform/engine/AssetKind.h"

namespace respkg {

struct SimulatedAsset {
    engine::AssetKind kind = engine::AssetKind::Text;
    std::string file;
};

struct SimulatedBuild {
    std::string packageName;
    std::string version;
    std::filesystem::path root;
    std::map<std::string, SimulatedAsset> assets; // by location

    // Throws ManifestError naming the fault.
    static SimulatedBuild parse(const std::string& json);
    std::string write() const;
    static std::filesystem::path manifestPath(const std::filesystem::path& simulationRoot,
                                              const std::string& buildPipeline,
                                              const std::string& packageName);
};

} // namespace respkg
