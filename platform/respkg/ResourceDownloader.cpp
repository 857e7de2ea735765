#include "platform/respkg/ResourceDownloader.h"

#include <algorithm>

#include "platform/respkg/ResourcePackage.h"
#include "platform/respkg/ResourceSystem.h"

namespace respkg {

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
    if (running_.empty() || !ResourceSystem::exists()) return;
    for (const auto& [id, run] : running_)
        ResourceSystem::current().http().cancel(id);
}

void ResourceDownloaderOperation::beginDownload() {
    if (begun_) return;
    begun_ = true;
    setProcessing();
    auto package = package_.lock();
    if (!package) return fail("package destroyed");
    package->system().track(std::static_pointer_cast<Operation>(shared_from_this()));
}

void ResourceDownloaderOperation::cancelDownload() {
    if (isDone()) return;
    if (auto package = package_.lock())
        for (const auto& [id, run] : running_)
            package->system().http().cancel(id);
    running_.clear();
    fail("download cancelled");
}

void ResourceDownloaderOperation::startFile(std::size_t file, int attempt) {
    auto package = package_.lock();
    if (!package) return;
    auto self = std::static_pointer_cast<ResourceDownloaderOperation>(shared_from_this());
    std::weak_ptr<ResourceDownloaderOperation> weak = self;
    auto id = std::make_shared<TransferId>(0);
    try {
        *id = package->fetchFile(files_[file], attempt, timeoutSeconds_,
                                 [weak, id](std::optional<std::string> error) {
                                     if (auto downloader = weak.lock())
                                         downloader->onFileDone(*id, std::move(error));
                                 });
        running_.emplace(*id, Running{file, attempt});
    } catch (const std::exception& error) {
        if (!firstFailure_) firstFailure_.emplace(files_[file].fileName, error.what());
    }
}

void ResourceDownloaderOperation::onFileDone(TransferId id, std::optional<std::string> error) {
    auto it = running_.find(id);
    if (it == running_.end()) return;
    const Running run = it->second;
    running_.erase(it);
    if (!error) {
        ++finishedCount_;
        finishedBytes_ += static_cast<std::int64_t>(files_[run.file].fileSize);
        return;
    }
    if (run.attempt < retries_ && !firstFailure_) {
        retryQueue_.push_back({run.file, run.attempt + 1});
        return;
    }
    if (!firstFailure_) firstFailure_.emplace(files_[run.file].fileName, *error);
}

std::int64_t ResourceDownloaderOperation::bytesNow() const {
    std::int64_t bytes = finishedBytes_;
    if (auto package = package_.lock())
        for (const auto& [id, run] : running_)
            bytes += static_cast<std::int64_t>(package->system().http().receivedBytes(id));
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
    if (!firstFailure_) {
        while (!retryQueue_.empty() && static_cast<int>(running_.size()) < maxConcurrent_ && !firstFailure_) {
            const Running run = retryQueue_.front();
            retryQueue_.erase(retryQueue_.begin());
            startFile(run.file, run.attempt);
        }
        while (nextFile_ < files_.size() && static_cast<int>(running_.size()) < maxConcurrent_ &&
               !firstFailure_)
            startFile(nextFile_++, 0);
    }
    reportProgress();
    if (!running_.empty()) return;
    if (firstFailure_) {
        const auto [fileName, error] = *firstFailure_;
        fail("download of " + fileName + " failed: " + error);
        if (onError_) onError_(fileName, error);
        return;
    }
    if (retryQueue_.empty() && nextFile_ == files_.size()) succeed();
}

} // namespace respkg
