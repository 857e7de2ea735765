/*
 * Entering the node posts the status text and starts a coroutine that reads the package name and
 * version from the blackboard and requests the manifest. The version has to be stored by the
 * version node beforehand. Both waits go through Wait, so the code after them can use the node and
 * its machine.
 */
#include "Main/StartUp/PatchLogic/FsmNode/FsmUpdatePackageManifest.h"

#include "Main/EventDefine/PatchEventDefine.h"
#include "Main/StartUp/PatchLogic/FsmNode/FsmCreatePackageDownloader.h"
#include "Main/StartUp/PatchLogic/PatchBlackboard.h"
#include "Main/StartUp/PatchLogic/PatchOperation.h"
#include "platform/engine/Log.h"
#include "platform/respkg/ResourcePackage.h"
#include "platform/respkg/ResourceSystem.h"

void FsmUpdatePackageManifest::OnEnter() {
    PatchEventDefine::PatchStatesChange::SendEventMessage("Update Package Manifest！");
    UpdateManifest();
}

engine::Task<> FsmUpdatePackageManifest::UpdateManifest() {
    co_await Wait(engine::realSeconds(0.5));

    const auto packageName = machine().blackboard(PatchBlackboard::PackageName);
    // Without a stored version the callback posts the failure and the step ends; the flow then
    // stays here until a user message changes the state.
    const auto packageVersion = ValueOrFail(PatchBlackboard::PackageVersion, [](const std::string&) {
        PatchEventDefine::PatchManifestUpdateFailed::SendEventMessage();
    });
    if (!packageVersion) co_return;
    auto package = respkg::ResourceSystem::current().getPackage(packageName);
    auto operation = co_await Wait(package->updatePackageManifestAsync(*packageVersion, true, 60));

    if (operation->succeeded()) {
        machine().changeState<FsmCreatePackageDownloader>();
    } else {
        engine::log::warning(operation->error());
        PatchEventDefine::PatchManifestUpdateFailed::SendEventMessage();
    }
}
