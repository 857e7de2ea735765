#include "Main/StartUp/PatchLogic/FsmNode/FsmCreatePackageDownloader.h"

#include "Main/EventDefine/PatchEventDefine.h"
#include "Main/StartUp/PatchLogic/FsmNode/FsmUpdaterDone.h"
#include "platform/engine/Log.h"
#include "platform/respkg/ResourcePackage.h"
#include "platform/respkg/ResourceSystem.h"

namespace {

constexpr int downloadingMaxNumber = 10;
constexpr int failedTryAgain = 3;
constexpr int timeoutSeconds = 60;

} // namespace

FsmCreatePackageDownloader::~FsmCreatePackageDownloader() {
    *_alive = false;
}

void FsmCreatePackageDownloader::OnCreate(engine::StateMachine& machine) {
    _machine = &machine;
}

void FsmCreatePackageDownloader::OnEnter() {
    PatchEventDefine::PatchStatesChange::SendEventMessage("Create Package Downloader！");
    CreateDownloader();
}

engine::Task<> FsmCreatePackageDownloader::CreateDownloader() {
    const auto alive = _alive;
    co_await engine::realSeconds(0.5);
    if (!*alive) co_return;

    const auto packageName = _machine->blackboard<std::string>("PackageName");
    const auto packageVersion = _machine->blackboard<std::string>("PackageVersion");
    auto package = respkg::ResourceSystem::current().getPackage(packageName);
    auto downloader = package->createResourceDownloader(downloadingMaxNumber, failedTryAgain, timeoutSeconds);
    _machine->setBlackboardValue("Downloader", downloader);

    const std::int32_t totalCount = downloader->totalDownloadCount();
    if (totalCount == 0) {
        engine::log::info("Not found any download files !");
        _machine->changeState<FsmUpdaterDone>();
        co_return;
    }
    engine::log::info("download files !" + std::to_string(totalCount));
    PatchEventDefine::FoundUpdateFiles::SendEventMessage(totalCount, downloader->totalDownloadBytes(),
                                                         packageVersion);
}
