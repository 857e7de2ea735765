#include "Main/StartUp/PatchLogic/FsmNode/FsmCreatePackageDownloader.h"

#include "Main/EventDefine/PatchEventDefine.h"
#include "Main/StartUp/PatchLogic/FsmNode/FsmUpdaterDone.h"
#include "Main/StartUp/PatchLogic/PatchBlackboard.h"
#include "Main/StartUp/PatchLogic/PatchOperation.h"
#include "platform/engine/Log.h"
#include "platform/respkg/ResourcePackage.h"
#include "platform/respkg/ResourceSystem.h"

namespace {

constexpr int downloadingMaxNumber = 10;
constexpr int failedTryAgain = 3;
constexpr int timeoutSeconds = 60;

} // namespace

void FsmCreatePackageDownloader::OnEnter() {
    PatchEventDefine::PatchStatesChange::SendEventMessage("Create Package Downloader！");
    CreateDownloader();
}

engine::Task<> FsmCreatePackageDownloader::CreateDownloader() {
    co_await Wait(engine::realSeconds(0.5));

    const auto packageName = machine().blackboard(PatchBlackboard::PackageName);
    const auto packageVersion = ValueOrFail(PatchBlackboard::PackageVersion, [](std::string error) {
        PatchEventDefine::WebFileDownloadFailed::SendEventMessage({}, std::move(error));
    });
    if (!packageVersion) co_return;
    auto package = respkg::ResourceSystem::current().getPackage(packageName);
    auto downloader = package->createResourceDownloader(downloadingMaxNumber, failedTryAgain, timeoutSeconds);
    machine().setBlackboardValue(PatchBlackboard::Downloader, downloader);

    const std::int32_t totalCount = downloader->totalDownloadCount();
    if (totalCount == 0) {
        engine::log::info("Not found any download files !");
        machine().changeState<FsmUpdaterDone>();
        co_return;
    }
    engine::log::info("download files !" + std::to_string(totalCount));
    PatchEventDefine::FoundUpdateFiles::SendEventMessage(totalCount, downloader->totalDownloadBytes(),
                                                         *packageVersion);
}
