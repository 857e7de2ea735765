// The package's construction and initialisation in its play mode.
#include "platform/respkg/ResourcePackage.h"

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
    if (initStatus_ != InitializeStatus::Succeeded)
        throw engine::Error(std::string(what) + ": package " + name_ + " is not initialized");
}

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
        takeCache();
        manifest_ = loadLocalManifest(true);
        return "";
    case PlayMode::WebPlayMode:
        if (!parameters.remoteServices) return "web play mode needs remote services";
        takeCache();
        return "";
    }
    return "unknown play mode " + std::to_string(static_cast<int>(parameters.playMode));
}

// Locks the cache folder for this process (throws engine::Error when another holds it) and removes what
// interrupted writes left there.
void ResourcePackage::takeCache() {
    if (cacheLock_) return;
    cacheLock_.emplace(cache_.root());
    cache_.sweepLeftovers();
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
    const std::string v = packageVersionFromText(*version);
    auto text = PackageCache::readTextFile(root / PackageManifest::manifestFileName(name_, v));
    if (!text) return std::nullopt;
    auto manifest = PackageManifest::parse(*text);
    if (manifest.packageName != name_)
        throw ManifestError("built-in manifest is of package " + manifest.packageName);
    return manifest;
}

} // namespace respkg
