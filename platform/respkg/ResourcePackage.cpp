#include "platform/respkg/ResourcePackage.h"

#include <algorithm>
#include <chrono>

#include "platform/engine/Error.h"
#include "platform/respkg/PackagePaths.h"
#include "platform/respkg/ResourceSystem.h"

namespace respkg {
namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t maxManifestBytes = 64ull << 20;

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string lastSegment(const std::string& location) {
    const auto slash = location.find_last_of('/');
    return slash == std::string::npos ? location : location.substr(slash + 1);
}

} // namespace

struct ResourcePackage::BundleSlot {
    enum class State { Idle, Fetching, Loading, Ready, Failed };
    BundleInfo info;
    State state = State::Idle;
    std::shared_ptr<Bundle> bundle;
    std::shared_ptr<FileStream> managedStream;
    std::shared_ptr<BundleLoadRequest> request;
    std::vector<PendingLoad> waiters;
    int refs = 0;
    bool fromCache = false; // the file is opened from the cache, not from the built-in files
};

ResourcePackage::ResourcePackage(ResourceSystem& system, std::string name)
    : system_(system), name_(std::move(name)), cache_(system.settings().dataRoot, name_) {}

ResourcePackage::~ResourcePackage() = default;

std::string ResourcePackage::packageVersion() const {
    if (simulated_) return simulated_->version;
    return manifest_ ? manifest_->version : "";
}

void ResourcePackage::requireInitialized(const char* what) const {
    if (initStatus_ != InitializeStatus::Succeeded)
        throw engine::Error(std::string(what) + ": package " + name_ + " is not initialized");
}

// ---- initialisation ----

std::shared_ptr<BasicOperation> ResourcePackage::initializeAsync(InitializeParameters parameters) {
    auto op = std::make_shared<BasicOperation>();
    system_.track(op);
    if (initStatus_ == InitializeStatus::Processing || initStatus_ == InitializeStatus::Succeeded) {
        const std::string error = initStatus_ == InitializeStatus::Processing
                                      ? "package " + name_ + " is already initializing"
                                      : "package " + name_ + " is already initialized";
        op->later([op, error] { op->completeWithError(error); });
        return op;
    }
    manifest_.reset();
    simulated_.reset();
    params_ = std::move(parameters);
    initStatus_ = InitializeStatus::Processing;
    std::weak_ptr<ResourcePackage> weak = weak_from_this();
    op->later([op, weak] {
        auto self = weak.lock();
        if (!self) return op->completeWithError("package destroyed");
        std::string error;
        try {
            error = self->initialize(self->params_);
        } catch (const std::exception& e) {
            error = e.what();
        }
        self->initStatus_ = error.empty() ? InitializeStatus::Succeeded : InitializeStatus::Failed;
        if (error.empty())
            op->complete();
        else
            op->completeWithError(error);
    });
    return op;
}

std::string ResourcePackage::initialize(const InitializeParameters& parameters) {
    switch (parameters.playMode) {
    case PlayMode::EditorSimulateMode: {
        auto text = PackageCache::readTextFile(parameters.simulateManifestPath);
        if (!text) return "simulated build not found: " + parameters.simulateManifestPath.string();
        auto build = SimulatedBuild::parse(*text);
        if (build.packageName != name_) return "simulated build is of package " + build.packageName;
        simulated_ = std::move(build);
        return "";
    }
    case PlayMode::OfflinePlayMode:
        manifest_ = loadLocalManifest(false);
        if (!manifest_) return "built-in manifest not found for package " + name_;
        return "";
    case PlayMode::HostPlayMode:
        if (!parameters.remoteServices) return "host play mode needs remote services";
        manifest_ = loadLocalManifest(true);
        return "";
    case PlayMode::WebPlayMode:
        if (!parameters.remoteServices) return "web play mode needs remote services";
        return "";
    }
    return "unknown play mode " + std::to_string(static_cast<int>(parameters.playMode));
}

std::optional<PackageManifest> ResourcePackage::loadLocalManifest(bool cacheFirst) {
    if (cacheFirst) {
        if (auto version = cache_.activeVersion()) {
            try {
                checkNameSegment(*version, "package version");
                if (auto text = cache_.loadManifestText(*version)) {
                    auto manifest = PackageManifest::parse(*text);
                    if (manifest.packageName == name_ && manifest.version == *version) return manifest;
                }
            } catch (const engine::Error&) {
                // A damaged cached manifest counts as none; the built-in one or an update replaces it.
            }
        }
    }
    const fs::path root = system_.settings().builtinPackagesRoot / name_;
    auto version = PackageCache::readTextFile(root / PackageManifest::versionFileName(name_));
    if (!version) return std::nullopt;
    const std::string v = trimmed(*version);
    checkNameSegment(v, "package version");
    auto text = PackageCache::readTextFile(root / PackageManifest::manifestFileName(name_, v));
    if (!text) return std::nullopt;
    auto manifest = PackageManifest::parse(*text);
    if (manifest.packageName != name_)
        throw ManifestError("built-in manifest is of package " + manifest.packageName);
    return manifest;
}

// ---- version and manifest ----

std::shared_ptr<RequestPackageVersionOperation>
ResourcePackage::requestPackageVersionAsync(bool appendTimeTicks, int timeoutSeconds) {
    auto op = std::make_shared<RequestPackageVersionOperation>();
    system_.track(op);
    const auto finishWith = [op](std::string version, std::string error) {
        op->later([op, version, error] {
            op->version_ = version;
            if (error.empty())
                op->complete();
            else
                op->completeWithError(error);
        });
    };
    if (initStatus_ != InitializeStatus::Succeeded) {
        finishWith("", "package " + name_ + " is not initialized");
        return op;
    }
    if (params_.playMode == PlayMode::EditorSimulateMode || params_.playMode == PlayMode::OfflinePlayMode) {
        finishWith(packageVersion(), "");
        return op;
    }
    std::string url = params_.remoteServices->GetRemoteMainURL(PackageManifest::versionFileName(name_));
    if (appendTimeTicks) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        url += (url.find('?') == std::string::npos ? "?" : "&") +
               std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    }
    HttpRequest request;
    request.url = url;
    request.timeoutSeconds = timeoutSeconds;
    request.maxBytes = 4096;
    system_.http().start(request, [op](HttpResult&& result) {
        if (!result.ok) return op->completeWithError("package version request failed: " + result.error);
        const std::string version = trimmed(result.body);
        try {
            checkNameSegment(version, "package version");
        } catch (const engine::Error& error) {
            return op->completeWithError(error.what());
        }
        op->version_ = version;
        op->complete();
    });
    return op;
}

std::shared_ptr<BasicOperation> ResourcePackage::updatePackageManifestAsync(const std::string& version,
                                                                            bool autoSaveVersion,
                                                                            int timeoutSeconds) {
    auto op = std::make_shared<BasicOperation>();
    system_.track(op);
    const auto finishWith = [op](std::string error) {
        op->later([op, error] {
            if (error.empty())
                op->complete();
            else
                op->completeWithError(error);
        });
    };
    try {
        checkNameSegment(version, "package version");
        requireInitialized("manifest update");
    } catch (const engine::Error& error) {
        finishWith(error.what());
        return op;
    }
    if (params_.playMode == PlayMode::EditorSimulateMode || params_.playMode == PlayMode::OfflinePlayMode) {
        finishWith(
            version == packageVersion() ? "" : "version " + version + " is not available in this play mode");
        return op;
    }
    if (manifest_ && manifest_->version == version) {
        try {
            if (autoSaveVersion) cache_.saveActiveVersion(version);
            finishWith("");
        } catch (const std::exception& error) {
            finishWith(error.what());
        }
        return op;
    }
    HttpRequest request;
    request.url = params_.remoteServices->GetRemoteMainURL(PackageManifest::manifestFileName(name_, version));
    request.timeoutSeconds = timeoutSeconds;
    request.maxBytes = maxManifestBytes;
    std::weak_ptr<ResourcePackage> weak = weak_from_this();
    system_.http().start(request, [op, weak, version, autoSaveVersion](HttpResult&& result) {
        auto self = weak.lock();
        if (!self) return op->completeWithError("package destroyed");
        if (!result.ok) return op->completeWithError("manifest download failed: " + result.error);
        try {
            auto manifest = PackageManifest::parse(result.body);
            if (manifest.packageName != self->name_ || manifest.version != version)
                throw ManifestError("manifest is of " + manifest.packageName + " " + manifest.version +
                                    ", expected " + self->name_ + " " + version);
            self->cache_.saveManifest(manifest, result.body);
            if (autoSaveVersion) self->cache_.saveActiveVersion(version);
            self->manifest_ = std::move(manifest);
        } catch (const std::exception& error) {
            return op->completeWithError(error.what());
        }
        op->complete();
    });
    return op;
}

// ---- downloads and cache ----

bool ResourcePackage::isBuiltin(const BundleInfo& bundle) const {
    if (params_.playMode == PlayMode::OfflinePlayMode) return true;
    return params_.buildinQueryServices &&
           params_.buildinQueryServices->Query(name_, bundle.fileName, std::to_string(bundle.fileCrc));
}

fs::path ResourcePackage::builtinPath(const BundleInfo& bundle) const {
    checkPackageFileName(bundle.fileName);
    return system_.settings().builtinPackagesRoot / name_ / bundle.fileName;
}

std::shared_ptr<ResourceDownloaderOperation>
ResourcePackage::createResourceDownloader(int downloadingMaxNumber, int failedTryAgain, int timeoutSeconds) {
    requireInitialized("downloader");
    std::vector<BundleInfo> files;
    const bool remote =
        params_.playMode == PlayMode::HostPlayMode || params_.playMode == PlayMode::WebPlayMode;
    if (remote && manifest_) {
        for (const auto& bundle : manifest_->bundles)
            if (!isBuiltin(bundle) && !cache_.isCached(bundle)) files.push_back(bundle);
    }
    return std::make_shared<ResourceDownloaderOperation>(
        weak_from_this(), std::move(files), downloadingMaxNumber, failedTryAgain, timeoutSeconds);
}

TransferId ResourcePackage::fetchFile(const BundleInfo& bundle, int attempt, int timeoutSeconds,
                                      std::function<void(std::optional<std::string>)> done) {
    if (!params_.remoteServices) throw engine::Error("package " + name_ + " has no remote services");
    HttpRequest request;
    request.url = attempt % 2 == 0 ? params_.remoteServices->GetRemoteMainURL(bundle.fileName)
                                   : params_.remoteServices->GetRemoteFallbackURL(bundle.fileName);
    request.timeoutSeconds = timeoutSeconds;
    request.stallTimeout = true;
    request.maxBytes = bundle.fileSize;
    const fs::path temp = cache_.newTempPath();
    request.toFile = temp;
    std::weak_ptr<ResourcePackage> weak = weak_from_this();
    return system_.http().start(request, [weak, bundle, temp, done = std::move(done)](HttpResult&& result) {
        std::error_code ignored;
        auto self = weak.lock();
        if (!self || !result.ok) {
            fs::remove(temp, ignored);
            return done(self ? result.error : "package destroyed");
        }
        try {
            self->cache_.admit(bundle, temp, result.bytes, result.crc);
        } catch (const std::exception& error) {
            return done(std::string(error.what()));
        }
        done(std::nullopt);
    });
}

std::shared_ptr<BasicOperation> ResourcePackage::clearUnusedCacheFilesAsync() {
    auto op = std::make_shared<BasicOperation>();
    system_.track(op);
    std::weak_ptr<ResourcePackage> weak = weak_from_this();
    op->later([op, weak] {
        auto self = weak.lock();
        if (!self || !self->manifest_) return op->completeWithError("package has no active manifest");
        try {
            self->cache_.removeUnlisted(*self->manifest_);
        } catch (const std::exception& error) {
            return op->completeWithError(error.what());
        }
        op->complete();
    });
    return op;
}

void ResourcePackage::verifyAssetFile(const std::string& location) {
    requireInitialized("verify");
    if (simulated_) return;
    const AssetInfo* asset = manifest_ ? manifest_->findAsset(location) : nullptr;
    if (!asset) throw engine::Error("location not found in package " + name_ + ": " + location);
    const BundleInfo& bundle = *manifest_->bundleOf(*asset);
    if (isBuiltin(bundle)) return;
    if (!cache_.verify(bundle))
        throw engine::Error("file " + bundle.fileName +
                            " failed its size and CRC check against the manifest");
}

// ---- loads ----

bool ResourcePackage::checkLocationValid(const std::string& location) const {
    if (simulated_) return simulated_->assets.contains(location);
    return manifest_ && manifest_->findAsset(location) != nullptr;
}

std::shared_ptr<AssetHandle> ResourcePackage::loadAssetAsync(const std::string& location,
                                                             std::optional<engine::AssetKind> type,
                                                             int priority) {
    requireInitialized("load");
    auto handle = std::make_shared<AssetHandle>(weak_from_this(), location, priority);
    queueLoad({handle, type, false});
    return handle;
}

std::shared_ptr<SubAssetsHandle> ResourcePackage::loadSubAssetsAsync(const std::string& location,
                                                                     int priority) {
    requireInitialized("load");
    auto handle = std::make_shared<SubAssetsHandle>(weak_from_this(), location, priority);
    queueLoad({handle, engine::AssetKind::SpriteSheet, true});
    return handle;
}

std::shared_ptr<SceneHandle> ResourcePackage::loadSceneAsync(const std::string& location, LoadSceneMode mode,
                                                             bool suspendLoad, int priority) {
    requireInitialized("scene load");
    if (mode != LoadSceneMode::Single) throw engine::Error("only single-mode scene loads are supported");
    auto handle = std::make_shared<SceneHandle>(weak_from_this(), location, priority, mode, suspendLoad);
    system_.track(handle);
    queueLoad({handle, engine::AssetKind::Scene, false});
    return handle;
}

void ResourcePackage::queueLoad(PendingLoad load) {
    pending_.push_back(std::move(load));
}

void ResourcePackage::update() {
    auto pending = std::move(pending_);
    pending_.clear();
    std::stable_sort(pending.begin(), pending.end(), [](const PendingLoad& a, const PendingLoad& b) {
        return a.handle->priority() > b.handle->priority();
    });
    for (auto& load : pending)
        startLoad(load);
    for (auto& [file, slot] : bundles_)
        if (slot->state == BundleSlot::State::Loading && slot->request && slot->request->poll())
            finishBundle(*slot, slot->request->bundle(), slot->request->error());
    std::erase_if(bundles_, [](const auto& entry) {
        return entry.second->state == BundleSlot::State::Failed && entry.second->waiters.empty();
    });
}

void ResourcePackage::startLoad(PendingLoad& load) {
    HandleBase& handle = *load.handle;
    if (!handle.isValid()) return handle.finishFailed("handle released before its load");
    const std::string& location = handle.location();
    if (simulated_) {
        auto it = simulated_->assets.find(location);
        if (it == simulated_->assets.end())
            return handle.finishFailed("location not found in package " + name_ + ": " + location);
        auto bytes = PackageCache::readTextFile(simulated_->root / it->second.file);
        if (!bytes) return handle.finishFailed("simulated asset file missing: " + it->second.file);
        BundleEntry entry{location, it->second.kind, std::vector<std::uint8_t>(bytes->begin(), bytes->end())};
        return complete(load, "", &entry);
    }
    const AssetInfo* asset = manifest_ ? manifest_->findAsset(location) : nullptr;
    if (!asset) return handle.finishFailed("location not found in package " + name_ + ": " + location);
    const auto kind = engine::kindFromName(asset->kind);
    if (load.type && kind != load.type)
        return handle.finishFailed("asset " + location + " is a " + asset->kind + ", not a " +
                                   std::string(engine::kindName(*load.type)));
    const BundleInfo& info = *manifest_->bundleOf(*asset);
    auto& slot = bundles_[info.fileName];
    if (!slot) {
        slot = std::make_unique<BundleSlot>();
        slot->info = info;
    }
    if (slot->state == BundleSlot::State::Ready)
        return complete(load, info.fileName, slot->bundle->find(location));
    slot->waiters.push_back(load);
    if (slot->state == BundleSlot::State::Idle || slot->state == BundleSlot::State::Failed)
        startBundle(*slot);
}

void ResourcePackage::startBundle(BundleSlot& slot) {
    const BundleInfo& info = slot.info;
    try {
        slot.fromCache = !isBuiltin(info);
        if (!slot.fromCache) return openBundle(slot, builtinPath(info));
        if (cache_.isCached(info)) return openBundle(slot, cache_.filePath(info));
        if (!params_.remoteServices)
            return finishBundle(slot, nullptr, "file " + info.fileName + " is not available");
        slot.state = BundleSlot::State::Fetching;
        const std::string file = info.fileName;
        std::weak_ptr<ResourcePackage> weak = weak_from_this();
        fetchFile(info, 0, 60, [weak, file](std::optional<std::string> error) {
            auto self = weak.lock();
            if (!self) return;
            auto it = self->bundles_.find(file);
            if (it == self->bundles_.end()) return;
            if (error)
                return self->finishBundle(*it->second, nullptr, "download of " + file + " failed: " + *error);
            self->openBundle(*it->second, self->cache_.filePath(it->second->info));
        });
    } catch (const std::exception& error) {
        finishBundle(slot, nullptr, error.what());
    }
}

void ResourcePackage::openBundle(BundleSlot& slot, const fs::path& path) {
    slot.state = BundleSlot::State::Loading;
    try {
        if (slot.info.encrypted) {
            if (!params_.decryptionServices)
                return finishBundle(slot, nullptr,
                                    "bundle " + slot.info.name +
                                        " is encrypted and no decryption service is set");
            slot.request = params_.decryptionServices->LoadAssetBundleAsync(
                DecryptFileInfo{slot.info.name, path.string(), slot.info.contentCrc}, slot.managedStream);
            if (!slot.request) return finishBundle(slot, nullptr, "decryption service gave no load request");
        } else {
            slot.request = BundleLoader::loadFromFileAsync(path, slot.info.contentCrc);
        }
    } catch (const std::exception& error) {
        finishBundle(slot, nullptr, error.what());
    }
}

void ResourcePackage::finishBundle(BundleSlot& slot, std::shared_ptr<Bundle> bundle,
                                   const std::string& error) {
    slot.request.reset();
    auto waiters = std::move(slot.waiters);
    slot.waiters.clear();
    if (bundle) {
        slot.state = BundleSlot::State::Ready;
        slot.bundle = std::move(bundle);
        for (auto& load : waiters)
            complete(load, slot.info.fileName, slot.bundle->find(load.handle->location()));
        return;
    }
    // A cached file that no longer matches the manifest is removed, so that it is fetched again.
    std::string reason = error;
    const bool opened = slot.state == BundleSlot::State::Loading;
    slot.state = BundleSlot::State::Failed;
    slot.managedStream.reset();
    if (opened && slot.fromCache && !cache_.verify(slot.info))
        reason += "; the cached file " + slot.info.fileName + " was damaged and is removed";
    for (auto& load : waiters)
        load.handle->finishFailed("bundle " + slot.info.name + " failed to load: " + reason);
}

std::shared_ptr<engine::Asset> ResourcePackage::decoded(const std::string& location, const std::string& kind,
                                                        std::span<const std::uint8_t> bytes) {
    auto it = decoded_.find(location);
    if (it != decoded_.end()) return it->second;
    const auto assetKind = engine::kindFromName(kind);
    if (!assetKind) throw engine::Error("unknown asset kind \"" + kind + "\"");
    auto asset = engine::decodeAsset(*assetKind, bytes);
    if (asset->name.empty()) asset->name = lastSegment(location);
    decoded_.emplace(location, asset);
    return asset;
}

void ResourcePackage::complete(PendingLoad& load, const std::string& bundleName, const BundleEntry* entry) {
    HandleBase& handle = *load.handle;
    if (!handle.isValid()) return handle.finishFailed("handle released before its load");
    if (!entry) return handle.finishFailed("bundle " + bundleName + " does not hold " + handle.location());
    const auto kind = engine::kindFromName(entry->kind);
    if (load.type && kind != load.type)
        return handle.finishFailed("asset " + handle.location() + " is a " + entry->kind + ", not a " +
                                   std::string(engine::kindName(*load.type)));
    std::shared_ptr<engine::Asset> asset;
    try {
        asset = decoded(handle.location(), entry->kind, entry->bytes);
    } catch (const std::exception& error) {
        return handle.finishFailed("asset " + handle.location() + " could not be decoded: " + error.what());
    }
    const auto hold = [&] {
        if (auto it = bundles_.find(bundleName); it != bundles_.end()) ++it->second->refs;
    };
    if (auto* assetHandle = dynamic_cast<AssetHandle*>(&handle)) {
        assetHandle->asset_ = asset;
        hold();
        assetHandle->finishLoaded(bundleName);
    } else if (auto* subAssets = dynamic_cast<SubAssetsHandle*>(&handle)) {
        auto sheet = std::dynamic_pointer_cast<engine::SpriteSheet>(asset);
        if (!sheet) return handle.finishFailed("asset " + handle.location() + " has no sub-assets");
        for (const auto& sprite : sheet->sprites)
            subAssets->subAssets_.push_back(sprite);
        hold();
        subAssets->finishLoaded(bundleName);
    } else if (auto* scene = dynamic_cast<SceneHandle*>(&handle)) {
        scene->scene_ = std::dynamic_pointer_cast<engine::SceneDescription>(asset);
        if (!scene->scene_) return handle.finishFailed("asset " + handle.location() + " is not a scene");
        hold();
        scene->pendingBundle_ = bundleName;
        scene->setProgress(0.9f);
        scene->waitingForActivation_ = true;
        if (!scene->suspended_) scene->activate();
    }
}

void ResourcePackage::releaseBundle(const std::string& bundleName) {
    auto it = bundles_.find(bundleName);
    if (it != bundles_.end() && it->second->refs > 0) --it->second->refs;
}

void ResourcePackage::unloadUnusedAssets() {
    if (simulated_) {
        decoded_.clear();
        return;
    }
    for (auto it = bundles_.begin(); it != bundles_.end();) {
        BundleSlot& slot = *it->second;
        const bool settled =
            slot.state == BundleSlot::State::Ready || slot.state == BundleSlot::State::Failed;
        if (settled && slot.refs == 0 && slot.waiters.empty()) {
            if (slot.bundle)
                for (const auto& [location, entry] : slot.bundle->entries())
                    decoded_.erase(location);
            it = bundles_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace respkg
