#include "platform/respkg/Handles.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Instantiate.h"
#include "platform/respkg/PackageInternals.h"

namespace respkg {

HandleBase::HandleBase(std::weak_ptr<ResourcePackage> package, std::string location, int priority)
    : package_(std::move(package)), location_(std::move(location)), priority_(priority) {
    setProcessing();
}

void HandleBase::finishLoaded(const std::string& bundleName) {
    bundleName_ = bundleName;
    setProgress(1.0f);
    succeed();
}

void HandleBase::release() {
    if (released_) return;
    released_ = true;
    if (bundleName_.empty()) return;
    releaseBundle(bundleName_);
    bundleName_.clear();
}

void HandleBase::releaseBundle(const std::string& bundleName) const {
    if (auto owner = package_.lock()) PackageInternals::releaseBundle(*owner, bundleName);
}

engine::Handle<engine::SceneObject> AssetHandle::instantiateSync(engine::SceneObject* parent) const {
    auto source = assetObjectAs<engine::ObjectTemplate>();
    if (!source) return nullptr;
    return engine::instantiate(*source, parent);
}

std::vector<std::shared_ptr<engine::Asset>> SubAssetsHandle::subAssetObjects() const {
    return isValid() ? subAssets_ : std::vector<std::shared_ptr<engine::Asset>>{};
}

void SceneHandle::unSuspend() {
    suspended_ = false;
}

void SceneHandle::update() {
    Operation::update();
    if (waitingForActivation_ && !suspended_ && !isDone()) activate();
}

void SceneHandle::activate() {
    waitingForActivation_ = false;
    try {
        engine::Engine::current().scenes().loadSingle(*scene_);
    } catch (const std::exception& error) {
        scene_.reset();
        releaseBundle(pendingBundle_);
        finishFailed(std::string("scene ") + location() + " could not be activated: " + error.what());
        return;
    }
    finishLoaded(pendingBundle_);
}

} // namespace respkg
