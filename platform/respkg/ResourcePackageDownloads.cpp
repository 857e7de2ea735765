// The package's downloads and cache: files to download, fetching one file, clearing and checking the cache.
#include <algorithm>

#include "platform/engine/Error.h"
#include "platform/respkg/PackagePaths.h"
#include "platform/respkg/ResourcePackage.h"
#include "platform/respkg/ResourceSystem.h"

namespace respkg {
namespace fs = std::filesystem;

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

TransferId ResourcePackage::fetchFile(const BundleInfo& bundle, const FetchOptions& options,
                                      std::function<void(std::optional<std::string>)> done) {
    if (!params_.remoteServices) throw engine::Error("package " + name_ + " has no remote services");
    HttpRequest request;
    request.url = params_.remoteServices->GetRemoteMainURL(bundle.fileName);
    request.fallbackUrl = params_.remoteServices->GetRemoteFallbackURL(bundle.fileName);
    request.tries = std::max(1, options.tries);
    request.timeoutSeconds = options.timeoutSeconds;
    request.progressFloor = true;
    request.maxBytes = bundle.fileSize;
    request.expectedCrc = bundle.fileCrc;
    request.queue = options.queue;
    request.queueLimit = options.queueLimit;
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

} // namespace respkg
