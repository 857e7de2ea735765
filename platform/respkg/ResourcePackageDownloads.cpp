// The package's downloads and cache: files to download, fetching one file, clearing and checking the cache.
#include <algorithm>
#include <chrono>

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
        // A file enters the cache folder only through a checked rename, so a listed file of the manifest's
        // size stands for a verified one; a file cut short or emptied (a power cut) counts as missing, and
        // one damaged at its full size fails its load, is removed and fetched again.
        const CacheMatch& match = currentCacheMatch();
        const auto& bundles = manifest_->bundles;
        for (std::size_t i = 0; i < bundles.size(); ++i)
            if (!match.cached[i] && !isBuiltin(bundles[i])) files.push_back(bundles[i]);
    }
    return std::make_shared<ResourceDownloaderOperation>(
        weak_from_this(), std::move(files), downloadingMaxNumber, failedTryAgain, timeoutSeconds);
}

void ResourcePackage::startCacheListing() {
    listing_ = std::async(std::launch::async, [root = cache_.root()] {
                   return std::make_shared<const CachedFileList>(PackageCache::listCachedFiles(root));
               }).share();
}

ResourcePackage::MatchedManifest
ResourcePackage::matched(std::shared_ptr<const PackageManifest> manifest,
                         const std::shared_future<std::shared_ptr<const CachedFileList>>& listing) {
    MatchedManifest result{std::move(manifest), nullptr};
    if (!result.manifest || !listing.valid()) return result;
    try {
        result.match =
            std::make_shared<const CacheMatch>(PackageCache::match(listing.get(), result.manifest));
    } catch (const std::exception&) {
        result.match.reset();
    }
    return result;
}

const CacheMatch& ResourcePackage::currentCacheMatch() {
    std::shared_ptr<const CacheMatch> match;
    try {
        if (match_.valid()) match = match_.get();
    } catch (const std::exception&) {
        match.reset();
    }
    if (!match || match->manifest != manifest_ || !cache_.stillCurrent(*match->listing)) {
        // The cache changed since the listing (this process stored or removed files): list it again here.
        auto listing = std::make_shared<const CachedFileList>(PackageCache::listCachedFiles(cache_.root()));
        listing_ = readyFuture<std::shared_ptr<const CachedFileList>>(listing);
        match_ = readyFuture<std::shared_ptr<const CacheMatch>>(
            std::make_shared<const CacheMatch>(PackageCache::match(listing, manifest_)));
    }
    return *match_.get();
}

std::shared_ptr<const CachedFileList> ResourcePackage::readyListing() const {
    try {
        if (listing_.valid() && listing_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            return listing_.get();
    } catch (const std::exception&) {
        // A listing that failed is walked again by its user.
    }
    return nullptr;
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
    // Checked for size and CRC-32 on the network thread, then renamed into Files/ off the main thread.
    request.storeAs = cache_.filePath(bundle);
    std::weak_ptr<ResourcePackage> weak = weak_from_this();
    const QueueId queue = request.queue;
    auto& http = system_.http();
    const TransferId id = http.start(request, [weak, temp, done = std::move(done)](HttpResult&& result) {
        std::error_code ignored;
        if (result.error) fs::remove(temp, ignored);
        done(weak.expired() ? Failure("package destroyed") : result.error);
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
    // The clearing runs on its own thread, from the cache listing when the cache has not changed since it,
    // else walking the cache folder; the operation completes in the first update after it has ended.
    // Manifests of versions other than the active one and the one being moved to go too.
    std::vector<std::string> keep = {manifest_->version};
    if (auto active = cache_.activeVersion()) keep.push_back(*active);
    auto job = std::make_shared<BackgroundJob<std::size_t>>(
        [root = cache_.root(), manifest = manifest_, keep = std::move(keep), listing = readyListing()] {
            return PackageCache::removeUnlisted(root, *manifest, listing.get()) +
                   PackageCache::removeOtherManifests(root, keep);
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
