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
        // A file enters the cache folder only through a checked rename, so its name stands for a verified
        // file; one damaged later fails its load, is removed and fetched again.
        const auto& bundles = manifest_->bundles;
        std::vector<bool> cached(bundles.size());
        for (const auto& name : currentCacheListing().files)
            if (const BundleInfo* bundle = manifest_->findFile(name))
                cached[static_cast<std::size_t>(bundle - bundles.data())] = true;
        for (std::size_t i = 0; i < bundles.size(); ++i)
            if (!cached[i] && !isBuiltin(bundles[i])) files.push_back(bundles[i]);
    }
    return std::make_shared<ResourceDownloaderOperation>(
        weak_from_this(), std::move(files), downloadingMaxNumber, failedTryAgain, timeoutSeconds);
}

void ResourcePackage::startCacheListing() {
    cachedFiles_.reset();
    cacheListing_ = std::make_unique<BackgroundJob<CachedFileList>>(
        [root = cache_.root()] { return PackageCache::listCachedFiles(root); });
}

const CachedFileList& ResourcePackage::currentCacheListing() {
    if (cacheListing_ && cacheListing_->ready()) {
        try {
            cachedFiles_ = cacheListing_->take();
        } catch (const std::exception&) {
            cachedFiles_.reset();
        }
        cacheListing_.reset();
    }
    if (!cachedFiles_ || !cache_.stillCurrent(*cachedFiles_))
        cachedFiles_ = PackageCache::listCachedFiles(cache_.root());
    return *cachedFiles_;
}

QueueId ResourcePackage::newFetchQueue() {
    return system_.http().newQueue();
}

void ResourcePackage::track(std::shared_ptr<Operation> operation) {
    system_.track(std::move(operation));
}

FileTransfer ResourcePackage::fetchFile(const BundleInfo& bundle, const FetchOptions& options,
                                        std::function<void(Failure)> done) {
    if (!params_.remoteServices) throw engine::Error("package " + name_ + " has no remote services");
    HttpRequest request;
    request.url = params_.remoteServices->GetRemoteMainURL(bundle.fileName);
    request.fallbackUrl = params_.remoteServices->GetRemoteFallbackURL(bundle.fileName);
    request.tries = std::max(1, options.tries);
    request.timeoutSeconds = options.timeoutSeconds;
    request.maxBytes = bundle.fileSize;
    request.expectedCrc = bundle.fileCrc;
    request.queue = options.queue;
    request.queueLimit = options.queueLimit;
    const fs::path temp = cache_.newTempPath();
    request.toFile = temp;
    std::weak_ptr<ResourcePackage> weak = weak_from_this();
    const QueueId queue = request.queue;
    auto& http = system_.http();
    const TransferId id =
        http.start(request, [weak, bundle, temp, done = std::move(done)](HttpResult&& result) {
            std::error_code ignored;
            auto self = weak.lock();
            if (!self || result.error) {
                fs::remove(temp, ignored);
                return done(self ? result.error : Failure("package destroyed"));
            }
            try {
                self->cache_.admit(bundle, temp, result.bytes, result.crc);
            } catch (const std::exception& error) {
                return done(std::string(error.what()));
            }
            done(std::nullopt);
        });
    return FileTransfer(http, id, queue);
}

std::shared_ptr<BasicOperation> ResourcePackage::clearUnusedCacheFilesAsync() {
    auto op = std::make_shared<BasicOperation>();
    system_.track(op);
    if (!manifest_) {
        op->later([op] { op->completeWithError("package has no active manifest"); });
        return op;
    }
    // The clearing walks the cache folder on its own thread; the operation completes in the first update
    // after it has ended.
    auto job = std::make_shared<BackgroundJob<std::size_t>>([root = cache_.root(), manifest = manifest_] {
        return PackageCache::removeUnlisted(root, *manifest);
    });
    awaitClearing(op, std::move(job));
    return op;
}

void ResourcePackage::awaitClearing(const std::shared_ptr<BasicOperation>& op,
                                    std::shared_ptr<BackgroundJob<std::size_t>> job) {
    // The step holds the operation weakly: an operation that nobody keeps is dropped with its job.
    op->later([weakOp = std::weak_ptr<BasicOperation>(op), job] {
        auto op = weakOp.lock();
        if (!op) return;
        if (!job->ready()) return awaitClearing(op, job);
        try {
            job->take();
        } catch (const std::exception& error) {
            return op->completeWithError(error.what());
        }
        op->complete();
    });
}

void ResourcePackage::verifyAssetFile(const std::string& location) {
    requireInitialized("verify");
    if (simulated_) return;
    const auto asset = manifest_ ? manifest_->findAsset(location) : std::nullopt;
    if (!asset) throw engine::Error("location not found in package " + name_ + ": " + location);
    const BundleInfo& bundle = *manifest_->bundleOf(*asset);
    if (isBuiltin(bundle)) return;
    if (!cache_.verify(bundle))
        throw engine::Error("file " + bundle.fileName +
                            " failed its size and CRC check against the manifest");
}

} // namespace respkg
