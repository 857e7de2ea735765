#include "Main/StartUp/AssetManager.h"

void AssetManager::SetDefaultPackage(std::shared_ptr<respkg::ResourcePackage> defaultPackage) {
    _preloadAssetList.emplace();
    package_ = std::move(defaultPackage);
}

const std::shared_ptr<respkg::ResourcePackage>& AssetManager::requirePackage() const {
    if (!package_) throw engine::Error("AssetManager: no default package has been set");
    return package_;
}

engine::Task<engine::Handle<engine::SceneObject>>
AssetManager::LoadTemplateAndInstantiateAsync(std::string location) {
    auto handle = co_await LoadAssetHandleAsync<engine::SceneObject>(location);
    co_return handle->instantiateSync();
}

engine::Task<engine::Handle<engine::SceneObject>>
AssetManager::LoadTemplateAndInstantiateReleaseAsync(std::string location) {
    auto handle = requirePackage()->loadAssetAsync(location, engine::AssetKind::Template, 0);
    while (!handle->isDone())
        co_await engine::nextFrame();
    // The handle is released also when instantiation fails, so that its bundle does not stay loaded.
    decltype(handle->instantiateSync()) instance;
    try {
        instance = handle->instantiateSync();
    } catch (...) {
        handle->release();
        throw;
    }
    handle->release();
    co_return instance;
}

engine::Task<std::shared_ptr<engine::Sprite>> AssetManager::LoadSubAssetsAsync(std::string location,
                                                                               std::string spriteName) {
    auto handle = requirePackage()->loadSubAssetsAsync(location, 0);
    while (!handle->isDone())
        co_await engine::nextFrame();
    co_return handle->getSubAssetObject<engine::Sprite>(spriteName);
}

engine::Task<std::shared_ptr<respkg::SubAssetsHandle>>
AssetManager::LoadSubAssetsHandleAsync(std::string location) {
    auto handle = requirePackage()->loadSubAssetsAsync(location, 0);
    while (!handle->isDone())
        co_await engine::nextFrame();
    co_return handle;
}

std::shared_ptr<respkg::SceneHandle> AssetManager::LoadSceneAsync(const std::string& location) {
    return requirePackage()->loadSceneAsync(location, respkg::LoadSceneMode::Single, false, 0);
}

void AssetManager::UnloadAsset(const std::string& location) {
    auto it = loadAssetHandleDic.find(location);
    if (it == loadAssetHandleDic.end()) return;
    if (it->second) it->second->release();
    loadAssetHandleDic.erase(it);
}

void AssetManager::ClearAllPreload() {
    if (!_preloadAssetList || _preloadAssetList->empty()) return;
    for (const auto& location : *_preloadAssetList)
        UnloadAsset(location);
}

void AssetManager::UnloadUnusedAssets() {
    requirePackage()->unloadUnusedAssets();
}
