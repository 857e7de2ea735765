// The asset access service of the game code: location-keyed loads from the default resource package,
// with the handles of caching loads kept by location until UnloadAsset or ClearAllPreload releases them.
// Main thread only; the tasks' continuations run on the main thread. The instance lives for the process
// and must outlive every task it answered.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "Main/Singleton/Singleton.h"
#include "platform/engine/Asset.h"
#include "platform/engine/AssetCodec.h"
#include "platform/engine/Error.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Task.h"
#include "platform/respkg/Handles.h"
#include "platform/respkg/ResourcePackage.h"

// The types an AssetManager load takes: engine asset types, and the scene-object type, which stands for
// the object template that instantiates it.
template <class T>
concept AssetLoadType = std::is_base_of_v<engine::Asset, T> || std::is_same_v<T, engine::SceneObject>;

class AssetManager : public Singleton<AssetManager> {
public:
    // The asset a load of T answers: the object template for the scene-object type, else T itself.
    template <AssetLoadType T>
    using LoadedAsset = std::conditional_t<std::is_same_v<T, engine::SceneObject>, engine::ObjectTemplate, T>;

    AssetManager() = default;

    bool AssetsReady = false;

    const std::shared_ptr<respkg::ResourcePackage>& package() const { return package_; }

    // Starts a new, empty preload list and makes `defaultPackage` the package of every later load.
    void SetDefaultPackage(std::shared_ptr<respkg::ResourcePackage> defaultPackage);

    // The asset at `location` as a LoadedAsset<T> (none when it failed to load or is not one), cached by
    // location; LoadAssetAsync<engine::SceneObject> answers the object template.
    template <AssetLoadType T>
    engine::Task<std::shared_ptr<LoadedAsset<T>>> LoadAssetAsync(std::string location) {
        auto handle = co_await LoadAssetHandleAsync<T>(location);
        co_return std::dynamic_pointer_cast<LoadedAsset<T>>(handle->assetObject());
    }

    // The handle of the asset at `location`; it stays in the cache, which releases it.
    template <AssetLoadType T>
    engine::Task<std::shared_ptr<respkg::AssetHandle>> LoadAssetHandleAsync(std::string location) {
        if (auto it = loadAssetHandleDic.find(location); it != loadAssetHandleDic.end()) co_return it->second;
        auto handle = requirePackage()->loadAssetAsync(location, kindFor<T>(), 0);
        // Polled once per frame, not awaited: the wait ends at the first frame update that finds the handle
        // done (at once when it already is), the order game code sees; every load here waits this way.
        while (!handle->isDone())
            co_await engine::nextFrame();
        loadAssetHandleDic[location] = handle;
        co_return handle;
    }

    // Loads and caches the asset unless it is cached; lists the location for ClearAllPreload.
    template <AssetLoadType T>
    engine::Task<> PreloadAssetAsync(std::string location, bool needRelease = false) {
        (void)needRelease;
        if (auto it = loadAssetHandleDic.find(location); it != loadAssetHandleDic.end() && it->second)
            co_return;
        if (!_preloadAssetList) throw engine::Error("AssetManager: no default package has been set");
        _preloadAssetList->push_back(location);
        auto handle = requirePackage()->loadAssetAsync(location, kindFor<T>(), 0);
        while (!handle->isDone())
            co_await engine::nextFrame();
        loadAssetHandleDic[location] = handle;
    }

    engine::Task<engine::Handle<engine::SceneObject>> LoadTemplateAndInstantiateAsync(std::string location);
    engine::Task<engine::Handle<engine::SceneObject>>
    LoadTemplateAndInstantiateReleaseAsync(std::string location);
    engine::Task<std::shared_ptr<engine::Sprite>> LoadSubAssetsAsync(std::string location,
                                                                     std::string spriteName);
    engine::Task<std::shared_ptr<respkg::SubAssetsHandle>> LoadSubAssetsHandleAsync(std::string location);
    // Starts a single-mode scene load and answers its handle at once.
    std::shared_ptr<respkg::SceneHandle> LoadSceneAsync(const std::string& location);
    void UnloadAsset(const std::string& location);
    void ClearAllPreload();
    void UnloadUnusedAssets();

private:
    // The stored kind a load of T asks for; none loads any kind.
    template <AssetLoadType T>
    static std::optional<engine::AssetKind> kindFor() {
        using A = LoadedAsset<T>;
        if constexpr (std::is_base_of_v<engine::TextResource, A>)
            return engine::AssetKind::Text;
        else if constexpr (std::is_base_of_v<engine::ConfigRecord, A>)
            return engine::AssetKind::Record;
        else if constexpr (std::is_base_of_v<engine::ObjectTemplate, A>)
            return engine::AssetKind::Template;
        else if constexpr (std::is_base_of_v<engine::SceneDescription, A>)
            return engine::AssetKind::Scene;
        else if constexpr (std::is_base_of_v<engine::SpriteSheet, A>)
            return engine::AssetKind::SpriteSheet;
        else if constexpr (std::is_base_of_v<engine::Texture, A>)
            return engine::AssetKind::Texture;
        else
            return std::nullopt;
    }
    const std::shared_ptr<respkg::ResourcePackage>& requirePackage() const;

    std::map<std::string, std::shared_ptr<respkg::AssetHandle>> loadAssetHandleDic;
    std::shared_ptr<respkg::ResourcePackage> package_;
    static inline std::optional<std::vector<std::string>> _preloadAssetList;
};
