// The package's loads: assets, sub-assets and scenes through handles, over bundles opened on demand.
#include <algorithm>

#include "platform/engine/Error.h"
#include "platform/engine/Log.h"
#include "platform/respkg/BundleSlot.h"
#include "platform/respkg/ResourcePackage.h"
#include "platform/respkg/ResourceSystem.h"

namespace respkg {
namespace fs = std::filesystem;

namespace {

// Turns a load request into an asset, a sprite list or a scene on a handle, by way of one shared
// slot per bundle file. Requests wait in pending_ until update() starts them by priority;
// startLoad() finds the bundle, and startBundle() and openBundle() bring it in from the built-in
// files, the cache or a download. update() also polls the opening bundles, and finishBundle()
// settles the loads waiting on one through complete(), which decodes the asset and raises the
// slot's refs. Releasing a bundle lowers that count, and unloadUnusedAssets() drops the slots that
// have none left.
std::string lastSegment(const std::string& location) {
    const auto slash = location.find_last_of('/');
    // For "ui/icons/star" the last slash is at index 8, so substr(9) gives "star"; a location that
    // ends in a slash gives an empty name.
    return slash == std::string::npos ? location : location.substr(slash + 1);
}

std::string wrongKind(const std::string& location, engine::AssetKind kind, engine::AssetKind wanted) {
    return "asset " + location + " is a " + std::string(engine::kindName(kind)) + ", not a " +
           std::string(engine::kindName(wanted));
}

} // namespace

// Tells whether the location is listed, not whether its file is on disk; without a manifest or
// simulated assets the answer is false.
bool ResourcePackage::checkLocationValid(const std::string& location) const {
    if (simulated_) return simulated_->assets.contains(location);
    return manifest_ && manifest_->findAsset(location).has_value();
}

std::shared_ptr<AssetHandle> ResourcePackage::loadAssetAsync(const std::string& location,
                                                             std::optional<engine::AssetKind> type,
                                                             int priority) {
    requireInitialized("load");
    auto handle = std::make_shared<AssetHandle>(weak_from_this(), location, priority);
    // The queue shares ownership of the handle, so it lives until its load ends even if the caller
    // drops it. The location is not looked up here: a wrong one shows later as a failed handle,
    // not as an exception.
    queueLoad({handle, type, false});
    return handle;
}

std::shared_ptr<SubAssetsHandle> ResourcePackage::loadSubAssetsAsync(const std::string& location,
                                                                     int priority) {
    requireInitialized("load");
    auto handle = std::make_shared<SubAssetsHandle>(weak_from_this(), location, priority);
    // With the kind fixed, startLoad() refuses a location the manifest lists as anything but a
    // sprite sheet before its bundle is opened.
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
    // The queue is emptied before the loop, so a load queued while these run waits for the next
    // update and cannot disturb the iteration. The stable sort keeps request order among equals:
    // A, B and C with priorities 0, 5 and 5 start as B, C, A.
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
    // A failed bundle is forgotten once nobody waits for it, so a later load begins with a new
    // slot and may try everything again. Erasing is left until after the loop above, which is
    // still walking the map.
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
    const auto asset = manifest_ ? manifest_->findAsset(location) : std::nullopt;
    if (!asset) return handle.finishFailed("location not found in package " + name_ + ": " + location);
    // The manifest already knows the kind, so a mismatch fails here without a fetch or an open.
    if (load.type && asset->kind != *load.type)
        return handle.finishFailed(wrongKind(location, asset->kind, *load.type));
    const BundleInfo& info = *manifest_->bundleOf(*asset);
    // Assets in the same file share one slot, so the file is opened once for all of them. The slot
    // copies the bundle's info, since a manifest update may replace manifest_ while the slot
    // lives.
    auto& slot = bundles_[info.fileName];
    if (!slot) {
        slot = std::make_unique<BundleSlot>();
        slot->info = info;
    }
    if (slot->state == BundleSlot::State::Ready)
        return complete(load, info.fileName, slot->bundle->find(location));
    // The load must be in the waiters before startBundle(), which can fail within the call and
    // then settles just the loads it finds there; one added afterwards would wait for an end that
    // had already passed. A slot that is fetching or loading is simply joined.
    slot->waiters.push_back(load);
    if (slot->state == BundleSlot::State::Idle || slot->state == BundleSlot::State::Failed)
        startBundle(*slot);
}

void ResourcePackage::startBundle(BundleSlot& slot) {
    const BundleInfo& info = slot.info;
    try {
        // A file still to be downloaded counts as from the cache too, since it is opened from
        // there afterwards; finishBundle() uses this to decide whether a bad file may be fetched
        // again.
        slot.fromCache = !isBuiltin(info);
        if (!slot.fromCache) return openBundle(slot, builtinPath(info));
        if (cache_.isCached(info)) return openBundle(slot, cache_.filePath(info));
        if (!params_.remoteServices)
            return finishBundle(slot, nullptr, "file " + info.fileName + " is not available");
        slot.state = BundleSlot::State::Fetching;
        const std::string file = info.fileName;
        // The callback holds the package weakly and finds the slot again by file name, so a
        // download that outlives either of them ends without touching freed memory.
        std::weak_ptr<ResourcePackage> weak = weak_from_this();
        fetchFile(info, FetchOptions{}, [weak, file](Failure error) {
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
    // Set before anything can fail, because finishBundle() reads this state to tell a file that
    // would not open from one that was never obtained.
    slot.state = BundleSlot::State::Loading;
    try {
        if (slot.info.encrypted) {
            if (!params_.decryptionServices)
                return finishBundle(slot, nullptr,
                                    "bundle " + slot.info.name +
                                        " is encrypted and no decryption service is set");
            // The service may place a stream in the slot, which stays there as long as the opened
            // bundle does.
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

void ResourcePackage::finishBundle(BundleSlot& slot, std::shared_ptr<Bundle> bundle, std::string error) {
    slot.request.reset();
    // The waiters are taken out first, so the slot's list is empty while their handles are being
    // settled; clear() gives the moved-from vector a known state.
    auto waiters = std::move(slot.waiters);
    slot.waiters.clear();
    if (bundle) {
        slot.state = BundleSlot::State::Ready;
        slot.bundle = std::move(bundle);
        for (auto& load : waiters)
            complete(load, slot.info.fileName, slot.bundle->find(load.handle->location()));
        return;
    }
    // A cached file that no longer matches the manifest (damaged at its full size, as a power cut can leave
    // it) is removed and fetched again, once, by this load.
    std::string reason = std::move(error);
    // Read before the state is overwritten. A failed download arrives here as Fetching, so there
    // is no cached file to check and the waiters fail at once.
    const bool opened = slot.state == BundleSlot::State::Loading;
    slot.state = BundleSlot::State::Failed;
    slot.managedStream.reset();
    if (opened && slot.fromCache && !cache_.verify(slot.info)) {
        if (!slot.refetched && params_.remoteServices) {
            engine::log::warning("the cached file " + slot.info.fileName + " was damaged (" + reason +
                                 "); it is removed and downloaded again");
            slot.refetched = true;
            // The waiters go back into the slot before the restart, so their handles stay pending
            // through the second download. With refetched set, another damaged file ends in
            // failure instead of a loop.
            slot.waiters = std::move(waiters);
            return startBundle(slot);
        }
        reason += "; the cached file " + slot.info.fileName + " was damaged and is removed";
    }
    for (auto& load : waiters)
        load.handle->finishFailed("bundle " + slot.info.name + " failed to load: " + reason);
}

std::shared_ptr<engine::Asset> ResourcePackage::decoded(const std::string& location, engine::AssetKind kind,
                                                        std::span<const std::uint8_t> bytes) {
    // Loads of one location share one decoded object until unloadUnusedAssets() drops it. If
    // decoding throws, nothing is stored, and the next load decodes again.
    auto it = decoded_.find(location);
    if (it != decoded_.end()) return it->second;
    auto asset = engine::decodeAsset(kind, bytes);
    if (asset->name.empty()) asset->name = lastSegment(location);
    decoded_.emplace(location, asset);
    return asset;
}

void ResourcePackage::complete(PendingLoad& load, const std::string& bundleName, const BundleEntry* entry) {
    HandleBase& handle = *load.handle;
    if (!handle.isValid()) return handle.finishFailed("handle released before its load");
    if (!entry) return handle.finishFailed("bundle " + bundleName + " does not hold " + handle.location());
    // Checked again against the bundle's own entry, whose kind could differ from what the manifest
    // says.
    if (load.type && entry->kind != *load.type)
        return handle.finishFailed(wrongKind(handle.location(), entry->kind, *load.type));
    std::shared_ptr<engine::Asset> asset;
    try {
        asset = decoded(handle.location(), entry->kind, entry->bytes);
    } catch (const std::exception& error) {
        return handle.finishFailed("asset " + handle.location() + " could not be decoded: " + error.what());
    }
    // Each successful load adds one to the bundle's refs, to be taken back by releaseBundle(). It
    // is called after the last check that can fail, so a failed handle leaves no count behind, and
    // before finishLoaded(), so a release made during that call finds a count to lower.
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
        // A scene stops at 0.9 with its bundle already held; the rest is left to activate(), which
        // is called at once unless the scene is suspended.
        scene->setProgress(0.9f);
        scene->waitingForActivation_ = true;
        if (!scene->suspended_) scene->activate();
    }
}

// Only lowers the count: the bundle stays open for later loads until unloadUnusedAssets() runs. An
// unknown name or a count already at zero is ignored.
void ResourcePackage::releaseBundle(const std::string& bundleName) {
    auto it = bundles_.find(bundleName);
    if (it != bundles_.end() && it->second->refs > 0) --it->second->refs;
}

void ResourcePackage::unloadUnusedAssets() {
    if (simulated_) {
        // Simulated loads keep no counts, so the whole store is emptied; an asset still shared by
        // a handle lives on there, and a new load decodes its own copy.
        decoded_.clear();
        return;
    }
    for (auto it = bundles_.begin(); it != bundles_.end();) {
        BundleSlot& slot = *it->second;
        // A bundle being fetched or opened must keep its slot, since its result is delivered
        // there.
        const bool settled =
            slot.state == BundleSlot::State::Ready || slot.state == BundleSlot::State::Failed;
        if (settled && slot.refs == 0 && slot.waiters.empty()) {
            // The decoded assets are dropped first, while the bundle can still list its locations;
            // left in the store, they would outlive the bundle they came from.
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
