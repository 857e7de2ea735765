// The package's version request and manifest update.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <system_error>

#include "platform/engine/Error.h"
#include "platform/respkg/PackagePaths.h"
#include "platform/respkg/ResourcePackage.h"
#include "platform/respkg/ResourceSystem.h"

namespace respkg {

namespace {

// Asks the server for the package's version, and downloads, checks and takes over the manifest of
// a chosen version. Both public calls return an operation at once, and an outcome known already is
// passed through later() so that it is set after the caller has the operation. A manifest goes to
// a temporary file, is parsed and matched to the cache on a background thread, and replaces the
// current one in a later step, once the cache has adopted the file. This limit, 64 * 1,048,576 =
// 67,108,864 bytes, is set on the manifest request.
constexpr std::uint64_t maxManifestBytes = 64ull << 20;

} // namespace

// Only reports a version: neither the active manifest nor the saved version changes, so the caller
// passes the result to updatePackageManifestAsync(). Simulated and offline packages answer with
// the version they already have, without a request.
std::shared_ptr<RequestPackageVersionOperation>
ResourcePackage::requestPackageVersionAsync(bool appendTimeTicks, int timeoutSeconds) {
    auto op = std::make_shared<RequestPackageVersionOperation>();
    system_.track(op);
    const auto finishWith = [op](std::string version, Failure error) {
        op->later([op, version, error] {
            // The version is set before finish(), so whoever reacts to the end of the operation
            // can read it.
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
        // The time in milliseconds makes each address differ, so an HTTP cache on the way does not
        // answer with an older copy. An address without a query gets "?1234", one that already has
        // a query gets "&1234".
        url += url.find('?') == std::string::npos ? '?' : '&';
        url += std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    }
    HttpRequest request;
    request.url = url;
    request.timeoutSeconds = timeoutSeconds;
    request.maxBytes = 4096;
    // The callback owns the operation and uses nothing of the package, so the reply can be
    // delivered even after the package is gone.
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
        // The version becomes part of a file name, so it is checked before any name is built from
        // it. Both checks sit inside the try: unlike the load methods, this one reports an
        // uninitialized package through the operation instead of throwing.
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
    // The manifest in use is already the one asked for, so nothing is downloaded; at most the
    // version is saved, and a failure to save it fails the operation.
    if (manifest_ && manifest_->version == version) {
        try {
            if (autoSaveVersion) cache_.saveActiveVersionIfChanged(version);
            finishWith(std::nullopt);
        } catch (const std::exception& error) {
            finishWith(error.what());
        }
        return op;
    }
    // The body streams to a file on the network thread, so the text is never held while it arrives.
    HttpRequest request;
    request.url = params_.remoteServices->GetRemoteMainURL(PackageManifest::manifestFileName(name_, version));
    request.timeoutSeconds = timeoutSeconds;
    request.maxBytes = maxManifestBytes;
    try {
        request.toFile = cache_.newTempPath();
    } catch (const std::exception& error) {
        finishWith(error.what());
        return op;
    }
    std::weak_ptr<ResourcePackage> weak = weak_from_this();
    // The request does not keep the package alive. The path is captured separately so that the
    // file can still be removed when the package has gone by the time the reply comes.
    system_.http().start(
        request, [op, weak, version, autoSaveVersion, downloaded = *request.toFile](HttpResult&& result) {
            auto self = weak.lock();
            if (!self) {
                std::error_code ignored;
                std::filesystem::remove(downloaded, ignored);
                return op->completeWithError("package destroyed");
            }
            if (result.error) return op->completeWithError("manifest download failed: " + *result.error);
            self->takeManifestUpdate(op, downloaded, version, autoSaveVersion);
        });
    return op;
}

namespace {

// A downloaded manifest file in Temp/; removed when the last holder drops it, unless it was saved.
class DownloadedFile {
public:
    explicit DownloadedFile(std::filesystem::path path) : path_(std::move(path)) {}
    // Uses the error_code form of remove, because an exception leaving a destructor would end the
    // program.
    ~DownloadedFile() {
        std::error_code ignored;
        if (!saved_) std::filesystem::remove(path_, ignored);
    }
    // A copy would remove the same path a second time, possibly while the other still needs it;
    // holders share one object instead.
    DownloadedFile(const DownloadedFile&) = delete;
    DownloadedFile& operator=(const DownloadedFile&) = delete;
    const std::filesystem::path& path() const { return path_; }
    void markSaved() { saved_ = true; }

private:
    std::filesystem::path path_;
    bool saved_ = false;
};

// Looks at the job once per step and queues itself again until it is ready, so the calling thread
// never waits. The operation is held weakly: if nobody keeps it, the chain stops and lets go of
// the job and of what take holds. An exception from the job or from take becomes the operation's
// error, and complete() runs only after take has returned.
template <class Parsed>
void awaitParse(const std::shared_ptr<BasicOperation>& op, std::shared_ptr<BackgroundJob<Parsed>> job,
                std::function<void(Parsed)> take) {
    op->later([weakOp = std::weak_ptr<BasicOperation>(op), job, take = std::move(take)]() mutable {
        auto op = weakOp.lock();
        if (!op) return;
        // The lambda is mutable so that take can be moved on to the next step; it is either passed
        // on or called, never both.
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

void ResourcePackage::takeManifestUpdate(const std::shared_ptr<BasicOperation>& op,
                                         std::filesystem::path downloaded, const std::string& version,
                                         bool autoSaveVersion) {
    // Parsed on its own thread, read from the file a piece at a time; in the first update after that the
    // file is moved into Manifests/, then the version saved, then the old manifest released for the new one.
    auto file = std::make_shared<DownloadedFile>(std::move(downloaded));
    // The new manifest is matched to the cache listing on the same thread; a listing the cache has
    // outgrown is taken again first.
    if (listing_.valid() && listing_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        // get() does not block on a ready future, but it rethrows a failed listing's error. Such a
        // future would fail the same way for every user, so a new listing replaces it. One that is
        // still running is kept, and the parsing thread waits for it in matched().
        try {
            if (!cache_.stillCurrent(*listing_.get())) startCacheListing();
        } catch (const std::exception&) {
            startCacheListing();
        }
    }
    // The job works on its own copies of the path, name, version and listing, so it never reads
    // the package's members while the main thread may be changing them.
    auto job = std::make_shared<BackgroundJob<MatchedManifest>>(
        [path = file->path(), name = name_, version, listing = listing_] {
            std::ifstream in(path, std::ios::binary);
            if (!in) throw ManifestError("cannot read the downloaded manifest " + path.string());
            auto manifest = std::make_shared<const PackageManifest>(PackageManifest::parse(in));
            // A file that parses but belongs elsewhere is refused before the cache or the package
            // changes: with 1.3 requested and 1.2 in the file, the operation fails and the old
            // manifest stays in use.
            if (manifest->packageName != name || manifest->version != version)
                throw ManifestError("manifest is of " + manifest->packageName + " " + manifest->version +
                                    ", expected " + name + " " + version);
            return matched(std::move(manifest), listing);
        });
    std::weak_ptr<ResourcePackage> weak = weak_from_this();
    awaitParse<MatchedManifest>(op, std::move(job),
                                [weak, file, version, autoSaveVersion](MatchedManifest parsed) {
                                    auto self = weak.lock();
                                    if (!self) throw engine::Error("package destroyed");
                                    // If adopting throws, the file is still unmarked and is
                                    // removed with its last holder. If saving the version throws,
                                    // manifest_ has not been replaced yet, so the package goes on
                                    // with the old one.
                                    self->cache_.adoptManifest(*parsed.manifest, file->path());
                                    file->markSaved();
                                    if (autoSaveVersion) self->cache_.saveActiveVersionIfChanged(version);
                                    self->manifest_ = std::move(parsed.manifest);
                                    // The old match belongs to the old manifest and must not
                                    // outlast it. Matching may have failed without failing the
                                    // update; match_ then stays empty and currentCacheMatch()
                                    // builds it when needed.
                                    self->match_ = {};
                                    if (parsed.match) self->match_ = readyFuture(std::move(parsed.match));
                                });
}

} // namespace respkg
