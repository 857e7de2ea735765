// One named resource package: its initialisation in a play mode, version request, manifest update,
// downloader, cache clearing and asset loading through handles. Owned by the ResourceSystem; operations
// and handles hold it weakly. Main thread only; every completion runs inside ResourceSystem::update().
// Reading and parsing manifests and clearing the cache run on threads of their own; their results are
// taken in a later update, so no single frame carries them.
#pragma once

#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/AssetCodec.h"
#include "platform/respkg/BackgroundJob.h"
#include "platform/respkg/DataFolderLock.h"
#include "platform/respkg/FileTransfer.h"
#include "platform/respkg/Handles.h"
#include "platform/respkg/HttpClient.h"
#include "platform/respkg/Operation.h"
#include "platform/respkg/PackageCache.h"
#include "platform/respkg/PackageManifest.h"
#include "platform/respkg/PlayMode.h"
#include "platform/respkg/ResourceDownloader.h"
#include "platform/respkg/SimulatedBuild.h"

namespace respkg {

class ResourceSystem;

// An operation that yields the package version text when it succeeded.
class RequestPackageVersionOperation : public BasicOperation {
public:
    const std::string& packageVersion() const { return version_; }

private:
    friend class ResourcePackage;
    std::string version_;
};

class ResourcePackage : public std::enable_shared_from_this<ResourcePackage> {
public:
    ResourcePackage(ResourceSystem& system, std::string name);
    ~ResourcePackage();

    const std::string& packageName() const { return name_; }
    // None before the first initialisation, then the status of the latest one.
    engine::OperationStatus initializeStatus() const { return initStatus_; }
    PlayMode playMode() const { return params_.playMode; }
    // The version of the active manifest; "" when there is none.
    std::string packageVersion() const;
    const PackageManifest* manifest() const { return manifest_.get(); }

    // Initialises the package; after a failed initialisation a new call starts afresh.
    std::shared_ptr<BasicOperation> initializeAsync(InitializeParameters parameters);
    // Asks the server for the latest version; `appendTimeTicks` adds the current time so no cache answers.
    std::shared_ptr<RequestPackageVersionOperation> requestPackageVersionAsync(bool appendTimeTicks = true,
                                                                               int timeoutSeconds = 60);
    // Downloads, checks and stores the manifest of `version`, making it the active manifest; with
    // `autoSaveVersion` the version is saved as the package's active version.
    std::shared_ptr<BasicOperation> updatePackageManifestAsync(const std::string& version,
                                                               bool autoSaveVersion = true,
                                                               int timeoutSeconds = 60);
    // A downloader of every manifest file that is neither cached nor built in.
    std::shared_ptr<ResourceDownloaderOperation>
    createResourceDownloader(int downloadingMaxNumber, int failedTryAgain, int timeoutSeconds = 60);
    // Removes cached files that the active manifest does not list, and the manifests of versions other
    // than the saved active one and the active manifest's.
    std::shared_ptr<BasicOperation> clearUnusedCacheFilesAsync();

    // Loads. `type` restricts the asset kind (none: any kind). Throws engine::Error when the package is not
    // initialised; a location unknown to the manifest gives a failed handle. A cached bundle file that fails
    // to load and no longer matches the manifest's size and CRC-32 is removed and fetched again, once, by
    // that load.
    std::shared_ptr<AssetHandle> loadAssetAsync(const std::string& location,
                                                std::optional<engine::AssetKind> type, int priority = 0);
    std::shared_ptr<SubAssetsHandle> loadSubAssetsAsync(const std::string& location, int priority = 0);
    std::shared_ptr<SceneHandle> loadSceneAsync(const std::string& location,
                                                LoadSceneMode mode = LoadSceneMode::Single,
                                                bool suspendLoad = false, int priority = 0);
    // Unloads bundles that no unreleased handle holds, with their decoded assets and streams.
    void unloadUnusedAssets();
    bool checkLocationValid(const std::string& location) const;
    // Whether the file behind `location` is built in, or is cached with the manifest's size and CRC-32
    // (re-read now). A cached file that fails is removed. Throws engine::Error with the reason otherwise.
    void verifyAssetFile(const std::string& location);
    // How many bundles are loaded (or loading) now.
    std::size_t loadedBundleCount() const { return bundles_.size(); }

private:
    // The package system's own classes reach the calls below through PackageInternals.
    friend class PackageInternals;

    // One frame of loads: starts the queued loads and finishes the bundles whose reads ended.
    void update();
    // Fetches one file into the cache (checked for size and CRC-32 on the network thread, renamed into
    // Files/ by the HTTP client's file store); `done` gets why it failed, none on success.
    FileTransfer fetchFile(const BundleInfo& bundle, const FetchOptions& options,
                           std::function<void(Failure)> done);
    void releaseBundle(const std::string& bundleName);
    // A new queue for FetchOptions::queue.
    QueueId newFetchQueue();
    // Updates `operation` every frame until it is done.
    void track(std::shared_ptr<Operation> operation);
    bool isBuiltin(const BundleInfo& bundle) const;

    // A manifest read off the main thread with its match to the cache listing (none without a listing or
    // a manifest).
    struct MatchedManifest {
        std::shared_ptr<const PackageManifest> manifest;
        std::shared_ptr<const CacheMatch> match;
    };
    // On the reading thread: waits for `listing` and matches it to `manifest`; none when either is missing
    // or the listing failed (the search then lists the cache itself).
    static MatchedManifest matched(std::shared_ptr<const PackageManifest> manifest,
                                   const std::shared_future<std::shared_ptr<const CachedFileList>>& listing);

    struct BundleSlot;
    struct PendingLoad {
        std::shared_ptr<HandleBase> handle;
        std::optional<engine::AssetKind> type;
        bool subAssets = false;
    };

    void requireInitialized(const char* what) const;
    void initialize(const std::shared_ptr<BasicOperation>& op);
    void takeCache();
    void startLocalManifestLoad(bool cacheFirst);
    void startCacheListing();
    const CacheMatch& currentCacheMatch();
    // The cache listing when it has been taken; none while it is being taken or when it failed.
    std::shared_ptr<const CachedFileList> readyListing() const;
    void awaitLocalManifest(const std::shared_ptr<BasicOperation>& op);
    void finishInitialize(BasicOperation& done, Failure error);
    static void awaitClearing(const std::shared_ptr<BasicOperation>& op,
                              std::shared_ptr<BackgroundJob<std::size_t>> job);
    // `downloaded`: the manifest's body in Temp/, removed on every path that does not save it.
    void takeManifestUpdate(const std::shared_ptr<BasicOperation>& op, std::filesystem::path downloaded,
                            const std::string& version, bool autoSaveVersion);
    void queueLoad(PendingLoad load);
    void startLoad(PendingLoad& load);
    void startBundle(BundleSlot& slot);
    void openBundle(BundleSlot& slot, const std::filesystem::path& path);
    // `error` is taken by value: it may live in the request that this call destroys.
    void finishBundle(BundleSlot& slot, std::shared_ptr<Bundle> bundle, std::string error);
    void complete(PendingLoad& load, const std::string& bundleName, const BundleEntry* entry);
    std::shared_ptr<engine::Asset> decoded(const std::string& location, engine::AssetKind kind,
                                           std::span<const std::uint8_t> bytes);
    std::filesystem::path builtinPath(const BundleInfo& bundle) const;

    ResourceSystem& system_;
    std::string name_;
    PackageCache cache_;
    // Held from the first initialisation that uses the cache until the package is destroyed.
    std::optional<DataFolderLock> cacheLock_;
    InitializeParameters params_;
    engine::OperationStatus initStatus_ = engine::OperationStatus::None;
    // Immutable once made, so work off the main thread (cache clearing) may share it.
    std::shared_ptr<const PackageManifest> manifest_;
    // The local manifest read and parsed off the main thread during initialisation; declared after
    // cache_ so that it is destroyed (its work waited for) first.
    std::unique_ptr<BackgroundJob<MatchedManifest>> manifestLoad_;
    // The cached files, listed off the main thread during initialisation, and their match to the active
    // manifest, made off the main thread when the manifest is taken; the search for files to download uses
    // the match while the cache folder has not changed since, and lists and matches again otherwise.
    std::shared_future<std::shared_ptr<const CachedFileList>> listing_;
    std::shared_future<std::shared_ptr<const CacheMatch>> match_;
    std::optional<SimulatedBuild> simulated_;
    std::vector<PendingLoad> pending_;
    std::map<std::string, std::unique_ptr<BundleSlot>> bundles_;
    std::map<std::string, std::shared_ptr<engine::Asset>> decoded_;
};

} // namespace respkg
