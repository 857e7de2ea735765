/*
 * Entering the node posts the status text and starts a coroutine that requests the package version
 * and hands it on through the blackboard. Both waits go through Wait, so the machine is only used
 * while the node exists. After a failure nothing here tries again; a user message has to enter the
 * node anew.
 */
#include "Main/StartUp/PatchLogic/FsmNode/FsmUpdatePackageVersion.h"

#include "Main/EventDefine/PatchEventDefine.h"
#include "Main/StartUp/PatchLogic/FsmNode/FsmUpdatePackageManifest.h"
#include "Main/StartUp/PatchLogic/PatchBlackboard.h"
#include "Main/StartUp/PatchLogic/PatchOperation.h"
#include "platform/engine/Log.h"
#include "platform/respkg/ResourcePackage.h"
#include "platform/respkg/ResourceSystem.h"

void FsmUpdatePackageVersion::OnEnter() {
    PatchEventDefine::PatchStatesChange::SendEventMessage("Fetch Latest Package Version!");
    UpdatePackageVersion();
}

engine::Task<> FsmUpdatePackageVersion::UpdatePackageVersion() {
    co_await Wait(engine::realSeconds(0.5));

    auto package =
        respkg::ResourceSystem::current().getPackage(machine().blackboard(PatchBlackboard::PackageName));
    auto operation = co_await Wait(package->requestPackageVersionAsync(true, 60));

    if (operation->succeeded()) {
        // Stored before the change of state, because the manifest node takes the version from the
        // blackboard and reports a failure when it is not set.
        machine().setBlackboardValue(PatchBlackboard::PackageVersion, operation->packageVersion());
        machine().changeState<FsmUpdatePackageManifest>();
    } else {
        engine::log::warning(operation->error());
        PatchEventDefine::PackageVersionUpdateFailed::SendEventMessage();
    }
}
