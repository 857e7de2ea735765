// Handles of asset, sub-asset and scene loads. A handle is done when its load succeeded or failed; while
// unreleased it keeps its bundle loaded. Released handles read as empty. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/respkg/Operation.h"

namespace respkg {

class ResourcePackage;

enum class LoadSceneMode { Single, Additive };

class HandleBase : public Operation {
public:
    const std::string& location() const { return location_; }
    int priority() const { return priority_; }
    bool isValid() const { return !released_; }
    // Gives up this handle's hold on its bundle; later calls do nothing.
    void release();

protected:
    HandleBase(std::weak_ptr<ResourcePackage> package, std::string location, int priority);
    void finishLoaded(const std::string& bundleName);
    void finishFailed(std::string error) { fail(std::move(error)); }
    // Gives up one hold on the package's bundle of that name.
    void releaseBundle(const std::string& bundleName) const;

private:
    friend class ResourcePackage;
    std::weak_ptr<ResourcePackage> package_;
    std::string location_;
    int priority_;
    std::string bundleName_; // set while the handle holds a bundle
    bool released_ = false;
};

class AssetHandle : public HandleBase {
public:
    AssetHandle(std::weak_ptr<ResourcePackage> package, std::string location, int priority)
        : HandleBase(std::move(package), std::move(location), priority) {}
    // The loaded asset; none unless the load succeeded (and the handle is unreleased).
    std::shared_ptr<engine::Asset> assetObject() const { return isValid() ? asset_ : nullptr; }
    template <class T>
    std::shared_ptr<T> assetObjectAs() const {
        return std::dynamic_pointer_cast<T>(assetObject());
    }
    // Instantiates the loaded object template; none when there is no loaded template.
    engine::Handle<engine::SceneObject> instantiateSync(engine::SceneObject* parent = nullptr) const;

private:
    friend class ResourcePackage;
    std::shared_ptr<engine::Asset> asset_;
};

class SubAssetsHandle : public HandleBase {
public:
    SubAssetsHandle(std::weak_ptr<ResourcePackage> package, std::string location, int priority)
        : HandleBase(std::move(package), std::move(location), priority) {}
    std::vector<std::shared_ptr<engine::Asset>> subAssetObjects() const;
    // The first sub-asset of that exact name and type; none when absent.
    template <class T>
    std::shared_ptr<T> getSubAssetObject(const std::string& name) const {
        for (const auto& asset : subAssetObjects())
            if (asset && asset->name == name)
                if (auto typed = std::dynamic_pointer_cast<T>(asset)) return typed;
        return nullptr;
    }

private:
    friend class ResourcePackage;
    std::vector<std::shared_ptr<engine::Asset>> subAssets_;
};

class SceneHandle : public HandleBase {
public:
    SceneHandle(std::weak_ptr<ResourcePackage> package, std::string location, int priority,
                LoadSceneMode mode, bool suspend)
        : HandleBase(std::move(package), std::move(location), priority), mode_(mode), suspended_(suspend) {}
    std::shared_ptr<engine::SceneDescription> sceneObject() const { return isValid() ? scene_ : nullptr; }
    LoadSceneMode sceneMode() const { return mode_; }
    // Lets a load started suspended activate the scene once it has loaded.
    void unSuspend();
    void update() override;

private:
    friend class ResourcePackage;
    void activate();
    std::shared_ptr<engine::SceneDescription> scene_;
    LoadSceneMode mode_;
    bool suspended_;
    bool waitingForActivation_ = false;
    std::string pendingBundle_;
};

} // namespace respkg
