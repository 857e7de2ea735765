#include "platform/respkg/ResourceDownloader.h"

#include <algorithm>

#include "platform/respkg/PackageInternals.h"

namespace respkg {
namespace {

// Files handed to the network thread ahead of the free slots: enough that its queue never runs dry
// between two frames, few enough that a run of many files costs no long frame when it begins.
constexpr std::size_t queuedAhead = 1024;

} // namespace

ResourceDownloaderOperation::ResourceDownloaderOperation(std::weak_ptr<ResourcePackage> package,
                                                         std::vector<BundleInfo> files,
                                                         int downloadingMaxNumber, int failedTryAgain,
                                                         int timeoutSeconds)
    : package_(std::move(package)), files_(std::move(files)),
      maxConcurrent_(std::max(1, downloadingMaxNumber)), retries_(std::max(0, failedTryAgain)),
      timeoutSeconds_(timeoutSeconds) {
    for (const auto& file : files_)
        totalBytes_ += static_cast<std::int64_t>(file.fileSize);
}

ResourceDownloaderOperation::~ResourceDownloaderOperation() {
    cancelAll();
}

void ResourceDownloaderOperation::beginDownload() {
    if (begun_) return;
    begun_ = true;
    setProcessing();
    auto package = package_.lock();
    if (!package) return fail("package destroyed");
    PackageInternals::track(*package, std::static_pointer_cast<Operation>(shared_from_this()));
    queue_ = PackageInternals::newFetchQueue(*package);
    topUp();
}

void ResourceDownloaderOperation::topUp() {
    while (nextFile_ < files_.size() && running_.size() < queuedAhead && !firstFailure_)
        startFile(nextFile_++);
}

// Newest first: the files still waiting on the network thread go before the running ones, so that no
// waiting file starts in the slot that a cancelled one frees.
void ResourceDownloaderOperation::cancelAll() {
    for (auto it = running_.rbegin(); it != running_.rend(); ++it)
        it->second.transfer.cancel();
    running_.clear();
}

// Every file of the run shares one queue, so any running transfer halts it; with none running nothing waits.
void ResourceDownloaderOperation::haltQueue() {
    if (!running_.empty()) running_.begin()->second.transfer.haltQueue();
}

void ResourceDownloaderOperation::cancelDownload() {
    if (isDone()) return;
    cancelAll();
    fail("download cancelled");
}

void ResourceDownloaderOperation::startFile(std::size_t file) {
    auto package = package_.lock();
    if (!package) return;
    std::weak_ptr<ResourceDownloaderOperation> weak =
        std::static_pointer_cast<ResourceDownloaderOperation>(shared_from_this());
    auto id = std::make_shared<TransferId>(0);
    try {
        const FetchOptions options{1 + retries_, timeoutSeconds_, queue_, maxConcurrent_};
        FileTransfer transfer =
            PackageInternals::fetchFile(*package, files_[file], options, [weak, id](Failure error) {
                if (auto downloader = weak.lock()) downloader->onFileDone(*id, std::move(error));
            });
        *id = transfer.id();
        running_.emplace(*id, Running{file, transfer});
    } catch (const std::exception& error) {
        if (!firstFailure_) firstFailure_.emplace(files_[file].fileName, error.what());
        haltQueue();
    }
}

void ResourceDownloaderOperation::onFileDone(TransferId id, Failure error) {
    auto it = running_.find(id);
    if (it == running_.end()) return;
    const std::size_t file = it->second.file;
    running_.erase(it);
    if (!error) {
        ++finishedCount_;
        finishedBytes_ += static_cast<std::int64_t>(files_[file].fileSize);
        return;
    }
    // The network thread has tried the file already; the files it did not start after a failure end here
    // too, after that failure.
    if (firstFailure_) return;
    firstFailure_.emplace(files_[file].fileName, *error);
    haltQueue();
}

std::int64_t ResourceDownloaderOperation::bytesNow() const {
    std::int64_t bytes = finishedBytes_;
    for (const auto& [id, running] : running_)
        bytes += static_cast<std::int64_t>(running.transfer.receivedBytes());
    return bytes;
}

void ResourceDownloaderOperation::reportProgress() {
    const std::int64_t bytes = bytesNow();
    if (bytes == lastBytes_ && finishedCount_ == lastCount_) return;
    lastBytes_ = bytes;
    lastCount_ = finishedCount_;
    if (onProgress_) onProgress_(totalDownloadCount(), finishedCount_, totalBytes_, bytes);
}

void ResourceDownloaderOperation::update() {
    if (!begun_ || isDone()) return;
    topUp();
    reportProgress();
    if (!running_.empty()) return;
    if (firstFailure_) {
        const auto [fileName, error] = *firstFailure_;
        fail("download of " + fileName + " failed: " + error);
        if (onError_) onError_(fileName, error);
        return;
    }
    if (nextFile_ == files_.size()) succeed();
}

} // namespace respkg
