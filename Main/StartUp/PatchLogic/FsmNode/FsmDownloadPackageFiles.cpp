#include "Main/StartUp/PatchLogic/FsmNode/FsmDownloadPackageFiles.h"

#include "Main/EventDefine/PatchEventDefine.h"
#include "Main/StartUp/PatchLogic/FsmNode/FsmDownloadPackageOver.h"
#include "Main/StartUp/PatchLogic/PatchBlackboard.h"
#include "Main/StartUp/PatchLogic/PatchOperation.h"
#include "platform/respkg/ResourceDownloader.h"

void FsmDownloadPackageFiles::OnEnter() {
    PatchEventDefine::PatchStatesChange::SendEventMessage("Start Downloading Patch Files！");
    BeginDownload();
}

engine::Task<> FsmDownloadPackageFiles::BeginDownload() {
    const auto found = ValueOrFail(PatchBlackboard::Downloader, [](std::string error) {
        PatchEventDefine::WebFileDownloadFailed::SendEventMessage({}, std::move(error));
    });
    if (!found) co_return;
    const auto& downloader = *found;
    downloader->setErrorCallback(&PatchEventDefine::WebFileDownloadFailed::SendEventMessage);
    downloader->setProgressCallback(&PatchEventDefine::DownloadProgressUpdate::SendEventMessage);
    downloader->beginDownload();
    co_await Wait(downloader);

    // A failed run has already posted WebFileDownloadFailed through the error callback.
    if (downloader->succeeded()) machine().changeState<FsmDownloadPackageOver>();
}
