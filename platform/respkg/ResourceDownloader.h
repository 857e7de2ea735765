// Downloads a list of package files into the cache: at most N transfers at once, M further tries of a
// failing file, a progress floor per time-out window. The files queue on the network thread, which starts
// the next the moment a slot frees. Once a file has failed all its tries no new file starts; when the
// running ones end the run fails and the error callback runs once, naming the first failed file.
// Callbacks run on the main thread inside ResourceSystem::update().
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/respkg/FileTransfer.h"
#include "platform/respkg/Operation.h"
#include "platform/respkg/PackageManifest.h"

namespace respkg {

class ResourcePackage;

class ResourceDownloaderOperation : public Operation {
public:
    using ErrorCallback = std::function<void(std::string fileName, std::string error)>;
    using ProgressCallback =
        std::function<void(std::int32_t totalDownloadCount, std::int32_t currentDownloadCount,
                           std::int64_t totalDownloadBytes, std::int64_t currentDownloadBytes)>;

    ResourceDownloaderOperation(std::weak_ptr<ResourcePackage> package, std::vector<BundleInfo> files,
                                int downloadingMaxNumber, int failedTryAgain, int timeoutSeconds);
    ~ResourceDownloaderOperation() override;

    std::int32_t totalDownloadCount() const { return static_cast<std::int32_t>(files_.size()); }
    std::int64_t totalDownloadBytes() const { return totalBytes_; }
    std::int32_t currentDownloadCount() const { return finishedCount_; }
    std::int64_t currentDownloadBytes() const { return lastBytes_; }
    const std::vector<BundleInfo>& files() const { return files_; }

    void setErrorCallback(ErrorCallback callback) { onError_ = std::move(callback); }
    void setProgressCallback(ProgressCallback callback) { onProgress_ = std::move(callback); }
    // Starts the run (once); the system updates it from then on.
    void beginDownload();
    // Stops every transfer; the run fails with "download cancelled" and calls no error callback.
    void cancelDownload();
    void update() override;

private:
    struct Running {
        std::size_t file = 0;
        FileTransfer transfer;
    };

    void startFile(std::size_t file);
    void onFileDone(TransferId id, Failure error);
    void cancelAll();
    void haltQueue();
    void topUp();
    void reportProgress();
    std::int64_t bytesNow() const;

    std::weak_ptr<ResourcePackage> package_;
    std::vector<BundleInfo> files_;
    int maxConcurrent_;
    int retries_;
    int timeoutSeconds_;
    std::int64_t totalBytes_ = 0;
    bool begun_ = false;
    QueueId queue_ = 0;
    std::size_t nextFile_ = 0; // the next file to hand to the network thread
    // Files handed to the network thread whose end has not been seen yet, by transfer.
    std::map<TransferId, Running> running_;
    std::int32_t finishedCount_ = 0;
    std::int64_t finishedBytes_ = 0;
    std::int32_t lastCount_ = -1;
    std::int64_t lastBytes_ = -1;
    std::optional<std::pair<std::string, std::string>> firstFailure_;
    ErrorCallback onError_;
    ProgressCallback onProgress_;
};

} // namespace respkg
