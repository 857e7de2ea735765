// The package's construction and initialisation in its play mode.
#include "platform/respkg/ResourcePackage.h"

#include <fstream>

#include "platform/engine/Error.h"
#include "platform/respkg/BundleSlot.h"
#include "platform/respkg/PackagePaths.h"
#include "platform/respkg/ResourceSystem.h"

namespace respkg {
namespace fs = std::filesystem;

ResourcePackage::ResourcePackage(ResourceSystem& system, std::string name)
    : system_(system), name_(std::move(name)), cache_(system.settings().dataRoot, name_) {}

ResourcePackage::~ResourcePackage() = default;

std::string ResourcePackage::packageVersion() const {
    if (simulated_) return simulated_->version;
    return manifest_ ? manifest_->version : "";
}

void ResourcePackage::requireInitialized(const char* what) const {
    if (initStatus_ != engine::OperationStatus::Succeeded)
        throw engine::Error(std::string(what) + ": package " + name_ + " is not initialized");
}

std::shared_ptr<BasicOperation> ResourcePackage::initializeAsync(InitializeParameters parameters) {
    auto op = std::make_shared<BasicOperation>();
    system_.track(op);
    if (initStatus_ == engine::OperationStatus::Processing ||
        initStatus_ == engine::OperationStatus::Succeeded) {
        const std::string error = initStatus_ == engine::OperationStatus::Processing
                                      ? "package " + name_ + " is already initializing"
                                      : "package " + name_ + " is already initialized";
        op->later([op, error] { op->completeWithError(error); });
        return op;
    }
    manifest_.reset();
    simulated_.reset();
    params_ = std::move(parameters);
    initStatus_ = engine::OperationStatus::Processing;
    std::weak_ptr<ResourcePackage> weak = weak_from_this();
    op->later([op, weak] {
        auto self = weak.lock();
        if (!self) return op->completeWithError("package destroyed");
        self->initialize(op);
    });
    return op;
}

void ResourcePackage::initialize(const std::shared_ptr<BasicOperation>& op) {
    Failure error;
    try {
        switch (params_.playMode) {
        case PlayMode::EditorSimulateMode: {
            auto text = PackageCache::readTextFile(params_.simulateManifestPath);
            if (!text) {
                error = "simulated build not found: " + params_.simulateManifestPath.string();
                break;
            }
            auto build = SimulatedBuild::parse(*text);
            if (build.packageName != name_)
                error = "simulated build is of package " + build.packageName;
            else
                simulated_ = std::move(build);
            break;
        }
        case PlayMode::OfflinePlayMode:
            startLocalManifestLoad(false);
            return awaitLocalManifest(op);
        case PlayMode::HostPlayMode:
            if (!params_.remoteServices) {
                error = "host play mode needs remote services";
                break;
            }
            takeCache();
            startCacheListing();
            startLocalManifestLoad(true);
            return awaitLocalManifest(op);
        case PlayMode::WebPlayMode:
            if (!params_.remoteServices)
                error = "web play mode needs remote services";
            else {
                takeCache();
                startCacheListing();
            }
            break;
        default:
            error = "unknown play mode " + std::to_string(static_cast<int>(params_.playMode));
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
    finishInitialize(*op, error);
}

// Locks the cache folder for this process (throws engine::Error when another holds it) and removes what
// interrupted writes left there.
void ResourcePackage::takeCache() {
    if (cacheLock_) return;
    cacheLock_.emplace(cache_.root());
    cache_.sweepLeftovers();
}

void ResourcePackage::finishInitialize(BasicOperation& done, Failure error) {
    initStatus_ = error ? engine::OperationStatus::Failed : engine::OperationStatus::Succeeded;
    done.finish(std::move(error));
}

namespace {

// Reads and parses the package's local manifest: with `cacheFirst` the cached manifest of the active
// version when it is sound, else the built-in one. Runs off the main thread and reads files only.
std::optional<PackageManifest> readLocalManifest(const PackageCache& cache, const fs::path& builtinRoot,
                                                 const std::string& name, bool cacheFirst) {
    if (cacheFirst) {
        if (auto version = cache.activeVersion()) {
            try {
                checkNameSegment(*version, "package version");
                if (std::ifstream in(cache.manifestFile(*version), std::ios::binary); in) {
                    auto manifest = PackageManifest::parse(in);
                    if (manifest.packageName == name && manifest.version == *version) return manifest;
                }
            } catch (const engine::Error&) {
                // A damaged cached manifest counts as none; the built-in one or an update replaces it.
            }
        }
    }
    auto version = PackageCache::readTextFile(builtinRoot / PackageManifest::versionFileName(name));
    if (!version) return std::nullopt;
    const std::string v = packageVersionFromText(*version);
    std::ifstream in(builtinRoot / PackageManifest::manifestFileName(name, v), std::ios::binary);
    if (!in) return std::nullopt;
    auto manifest = PackageManifest::parse(in);
    if (manifest.packageName != name)
        throw ManifestError("built-in manifest is of package " + manifest.packageName);
    return manifest;
}

} // namespace

void ResourcePackage::startLocalManifestLoad(bool cacheFirst) {
    // The job lives in manifestLoad_, which is destroyed before cache_, so the reference stays valid.
    const PackageCache& cache = cache_;
    // The manifest is matched to the cache listing on the same thread, so the search finds the match ready.
    manifestLoad_ = std::make_unique<BackgroundJob<MatchedManifest>>(
        [&cache, builtinRoot = system_.settings().builtinPackagesRoot / name_, name = name_, cacheFirst,
         listing = cacheFirst ? listing_ : std::shared_future<std::shared_ptr<const CachedFileList>>()] {
            auto manifest = readLocalManifest(cache, builtinRoot, name, cacheFirst);
            if (!manifest) return MatchedManifest{};
            return matched(std::make_shared<const PackageManifest>(std::move(*manifest)), listing);
        });
}

void ResourcePackage::awaitLocalManifest(const std::shared_ptr<BasicOperation>& op) {
    std::weak_ptr<ResourcePackage> weak = weak_from_this();
    op->later([weakOp = std::weak_ptr<BasicOperation>(op), weak] {
        auto op = weakOp.lock();
        if (!op) return;
        auto self = weak.lock();
        if (!self) return op->completeWithError("package destroyed");
        if (!self->manifestLoad_->ready()) return self->awaitLocalManifest(op);
        Failure error;
        try {
            auto loaded = self->manifestLoad_->take();
            if (loaded.manifest) {
                self->manifest_ = std::move(loaded.manifest);
                self->match_ = {};
                if (loaded.match) self->match_ = readyFuture(std::move(loaded.match));
            } else if (self->params_.playMode == PlayMode::OfflinePlayMode)
                error = "built-in manifest not found for package " + self->name_;
        } catch (const std::exception& e) {
            error = e.what();
        }
        self->manifestLoad_.reset();
        self->finishInitialize(*op, error);
    });
}

} // namespace respkg
