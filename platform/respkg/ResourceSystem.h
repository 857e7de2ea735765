// The resource package system of the process: named packages, the default package, caller-defined
// operations, and the HTTP client they share. One system exists at a time (tests make their own; the player
// calls initialize()). Main thread only: update() takes what the network thread finished and runs every
// completion and callback; no call here waits on the network except waitForNetwork().
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/respkg/GameOperation.h"
#include "platform/respkg/HttpClient.h"
#include "platform/respkg/Operation.h"

namespace respkg {

class ResourcePackage;
class SceneHandle;

struct SystemSettings {
    std::filesystem::path dataRoot;            // the package caches: <dataRoot>/<package>/
    std::filesystem::path builtinPackagesRoot; // built-in files: <builtinPackagesRoot>/<package>/<file>
    std::filesystem::path simulationRoot;      // simulated builds (editor simulation mode)
    HttpSettings http;
};

// Folder of built-in package files under the streaming assets; StreamingAssetsDefine names the same value.
inline constexpr const char* builtinFolderName = "BuiltinPackages";
// Folder of simulated builds under the streaming assets.
inline constexpr const char* simulationFolderName = "SimulatedBuilds";

class ResourceSystem {
public:
    explicit ResourceSystem(SystemSettings settings);
    ~ResourceSystem();
    ResourceSystem(const ResourceSystem&) = delete;
    ResourceSystem& operator=(const ResourceSystem&) = delete;

    // The system that exists now; throws engine::Error when there is none.
    static ResourceSystem& current();
    static bool exists();
    // One-time initialisation inside a running engine: makes the process's system from the engine's
    // settings (dataRoot; streaming assets hold BuiltinPackages/ and SimulatedBuilds/) and updates it
    // as a frame service. Throws engine::Error when a system already exists.
    static ResourceSystem& initialize(HttpSettings http = {});
    // Destroys the system that initialize() made (nothing otherwise).
    static void destroy();
    // Settings derived from engine folders, as initialize() uses them.
    static SystemSettings settingsFor(const std::filesystem::path& dataRoot,
                                      const std::filesystem::path& streamingAssetsRoot);

    // The package of that name; none when there is none.
    std::shared_ptr<ResourcePackage> tryGetPackage(const std::string& name) const;
    // The package of that name; throws engine::Error when there is none.
    std::shared_ptr<ResourcePackage> getPackage(const std::string& name) const;
    // Throws engine::Error when the name exists or is not a valid folder name.
    std::shared_ptr<ResourcePackage> createPackage(const std::string& name);
    void setDefaultPackage(std::shared_ptr<ResourcePackage> package) { default_ = std::move(package); }
    // Throws engine::Error when none was set.
    std::shared_ptr<ResourcePackage> defaultPackage() const;

    // Starts a caller-defined operation: OnStart runs inside this call, OnUpdate in every later update.
    void startOperation(std::shared_ptr<GameOperation> operation);
    // One frame of work: network, package loads, operations.
    void update();
    // Blocks up to `maxMilliseconds` until a transfer has ended (tools and tests between updates).
    void waitForNetwork(int maxMilliseconds) { http_.wait(maxMilliseconds); }

    const SystemSettings& settings() const { return settings_; }
    HttpClient& http() { return http_; }
    // Package-system internals: an operation updated every frame until done.
    void track(std::shared_ptr<Operation> operation);
    // Hears each scene load as it ends, loaded or failed, inside update(); an empty function for none.
    void setSceneLoadListener(std::function<void(const SceneHandle&)> listener) {
        sceneLoadEnded_ = std::move(listener);
    }

private:
    SystemSettings settings_;
    HttpClient http_;
    std::map<std::string, std::shared_ptr<ResourcePackage>> packages_;
    std::shared_ptr<ResourcePackage> default_;
    std::vector<std::shared_ptr<Operation>> operations_;
    std::function<void(const SceneHandle&)> sceneLoadEnded_;
    int frameService_ = 0;
};

} // namespace respkg
