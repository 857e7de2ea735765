#include "Main/StartUp/PatchLogic/FsmNode/FsmDownloadPackageFiles.h"

#include "Main/EventDefine/PatchEventDefine.h"
#include "Main/StartUp/PatchLogic/FsmNode/FsmDownloadPackageOver.h"
#include "platform/respkg/ResourceDownloader.h"

FsmDownloadPackageFiles::~FsmDownloadPackageFiles() {
    *_alive = false;
}

void FsmDownloadPackageFiles::OnCreate(engine::StateMachine& machine) {
    _machine = &machine;
}

void FsmDownloadPackageFiles::OnEnter() {
    PatchEventDefine::PatchStatesChange::SendEventMessage("Start Downloading Patch Files！");
    BeginDownload();
}

engine::Task<> FsmDownloadPackageFiles::BeginDownload() {
    const auto alive = _alive;
    auto downloader =
        _machine->blackboard<std::shared_ptr<respkg::ResourceDownloaderOperation>>("Downloader");
    downloader->setErrorCallback(&PatchEventDefine::WebFileDownloadFailed::SendEventMessage);
    downloader->setProgressCallback(&PatchEventDefine::DownloadProgressUpdate::SendEventMessage);
    downloader->beginDownload();
    co_await downloader;
    if (!*alive) co_return;

    // A failed run has already posted WebFileDownloadFailed through the error callback.
    if (downloader->succeeded()) _machine->changeState<FsmDownloadPackageOver>();
}
