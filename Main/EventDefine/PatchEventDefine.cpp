#include "Main/EventDefine/PatchEventDefine.h"

#include <utility>

void PatchEventDefine::InitializeFailed::SendEventMessage() {
    engine::messageBus().post(InitializeFailed());
}

void PatchEventDefine::PatchStatesChange::SendEventMessage(std::string tips) {
    PatchStatesChange message;
    message.Tips = std::move(tips);
    engine::messageBus().post(message);
}

void PatchEventDefine::FoundUpdateFiles::SendEventMessage(std::int32_t totalCount,
                                                          std::int64_t totalSizeBytes, std::string version) {
    FoundUpdateFiles message;
    message.TotalCount = totalCount;
    message.TotalSizeBytes = totalSizeBytes;
    message.Version = std::move(version);
    engine::messageBus().post(message);
}

void PatchEventDefine::DownloadProgressUpdate::SendEventMessage(std::int32_t totalDownloadCount,
                                                                std::int32_t currentDownloadCount,
                                                                std::int64_t totalDownloadSizeBytes,
                                                                std::int64_t currentDownloadSizeBytes) {
    DownloadProgressUpdate message;
    message.TotalDownloadCount = totalDownloadCount;
    message.CurrentDownloadCount = currentDownloadCount;
    message.TotalDownloadSizeBytes = totalDownloadSizeBytes;
    message.CurrentDownloadSizeBytes = currentDownloadSizeBytes;
    engine::messageBus().post(message);
}

void PatchEventDefine::PackageVersionUpdateFailed::SendEventMessage() {
    engine::messageBus().post(PackageVersionUpdateFailed());
}

void PatchEventDefine::PatchManifestUpdateFailed::SendEventMessage() {
    engine::messageBus().post(PatchManifestUpdateFailed());
}

void PatchEventDefine::WebFileDownloadFailed::SendEventMessage(std::string fileName, std::string error) {
    WebFileDownloadFailed message;
    message.FileName = std::move(fileName);
    message.Error = std::move(error);
    engine::messageBus().post(message);
}
