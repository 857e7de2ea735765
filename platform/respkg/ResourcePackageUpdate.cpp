// The package's version request and manifest update.
#include <chrono>
#include <functional>

#include "platform/engine/Error.h"
#include "platform/respkg/PackagePaths.h"
#include "platform/respkg/ResourcePackage.h"
#include "platform/respkg/ResourceSystem.h"

namespace respkg {

namespace {

constexpr std::uint64_t maxManifestBytes = 64ull << 20;

} // namespace

std::shared_ptr<RequestPackageVersionOperation>
ResourcePackage::requestPackageVersionAsync(bool appendTimeTicks, int timeoutSeconds) {
    auto op = std::make_shared<RequestPackageVersionOperation>();
    system_.track(op);
    const auto finishWith = [op](std::string version, Failure error) {
        op->later([op, version, error] {
            op->version_ = version;
            op->finish(error);
        });
    };
    if (initStatus_ != engine::OperationStatus::Succeeded) {
        finishWith("", "package " + name_ + " is not initialized");
        return op;
    }
    if (params_.playMode == PlayMode::EditorSimulateMode || params_.playMode == PlayMode::OfflinePlayMode) {
        finishWith(packageVersion(), std::nullopt);
        return op;
    }
    std::string url = params_.remoteServices->GetRemoteMainURL(PackageManifest::versionFileName(name_));
    if (appendTimeTicks) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        url += url.find('?') == std::string::npos ? '?' : '&';
        url += std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    }
    HttpRequest request;
    request.url = url;
    request.timeoutSeconds = timeoutSeconds;
    request.maxBytes = 4096;
    system_.http().start(request, [op](HttpResult&& result) {
        if (result.error) return op->completeWithError("package version request failed: " + *result.error);
        std::string version;
        try {
            version = packageVersionFromText(result.body);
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
    const auto finishWith = [op](Failure error) { op->later([op, error] { op->finish(error); }); };
    try {
        checkNameSegment(version, "package version");
        requireInitialized("manifest update");
    } catch (const engine::Error& error) {
        finishWith(error.what());
        return op;
    }
    if (params_.playMode == PlayMode::EditorSimulateMode || params_.playMode == PlayMode::OfflinePlayMode) {
        finishWith(version == packageVersion()
                       ? Failure()
                       : Failure("version " + version + " is not available in this play mode"));
        return op;
    }
    if (manifest_ && manifest_->version == version) {
        try {
            if (autoSaveVersion) cache_.saveActiveVersionIfChanged(version);
            finishWith(std::nullopt);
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
        if (result.error) return op->completeWithError("manifest download failed: " + *result.error);
        self->takeManifestUpdate(op, std::move(result.body), version, autoSaveVersion);
    });
    return op;
}

namespace {

struct ParsedManifest {
    PackageManifest manifest;
    std::string text;
};

void awaitParse(const std::shared_ptr<BasicOperation>& op, std::shared_ptr<BackgroundJob<ParsedManifest>> job,
                std::function<void(ParsedManifest)> take) {
    op->later([weakOp = std::weak_ptr<BasicOperation>(op), job, take = std::move(take)]() mutable {
        auto op = weakOp.lock();
        if (!op) return;
        if (!job->ready()) return awaitParse(op, job, std::move(take));
        try {
            take(job->take());
        } catch (const std::exception& error) {
            return op->completeWithError(error.what());
        }
        op->complete();
    });
}

} // namespace

void ResourcePackage::takeManifestUpdate(const std::shared_ptr<BasicOperation>& op, std::string body,
                                         const std::string& version, bool autoSaveVersion) {
    // Parsed on its own thread; saved and made active in the first update after that.
    auto job = std::make_shared<BackgroundJob<ParsedManifest>>(
        [body = std::move(body), name = name_, version]() mutable {
            auto manifest = PackageManifest::parse(body);
            if (manifest.packageName != name || manifest.version != version)
                throw ManifestError("manifest is of " + manifest.packageName + " " + manifest.version +
                                    ", expected " + name + " " + version);
            return ParsedManifest{std::move(manifest), std::move(body)};
        });
    std::weak_ptr<ResourcePackage> weak = weak_from_this();
    awaitParse(op, std::move(job), [weak, version, autoSaveVersion](ParsedManifest parsed) {
        auto self = weak.lock();
        if (!self) throw engine::Error("package destroyed");
        self->cache_.saveManifest(parsed.manifest, parsed.text);
        if (autoSaveVersion) self->cache_.saveActiveVersionIfChanged(version);
        self->manifest_ = std::make_shared<const PackageManifest>(std::move(parsed.manifest));
    });
}

} // namespace respkg
