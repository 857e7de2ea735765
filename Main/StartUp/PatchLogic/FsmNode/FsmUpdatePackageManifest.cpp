#include "Main/StartUp/PatchLogic/FsmNode/FsmUpdatePackageManifest.h"

#include "Main/EventDefine/PatchEventDefine.h"
#include "Main/StartUp/PatchLogic/FsmNode/FsmCreatePackageDownloader.h"
#include "platform/engine/Log.h"
#include "platform/respkg/ResourcePackage.h"
#include "platform/respkg/ResourceSystem.h"

FsmUpdatePackageManifest::~FsmUpdatePackageManifest() {
    *_alive = false;
}

void FsmUpdatePackageManifest::OnCreate(engine::StateMachine& machine) {
    _machine = &machine;
}

void FsmUpdatePackageManifest::OnEnter() {
    PatchEventDefine::PatchStatesChange::SendEventMessage("Update Package Manifest！");
    UpdateManifest();
}

engine::Task<> FsmUpdatePackageManifest::UpdateManifest() {
    const auto alive = _alive;
    co_await engine::realSeconds(0.5);
    if (!*alive) co_return;

    const auto packageName = _machine->blackboard<std::string>("PackageName");
    const auto packageVersion = _machine->blackboard<std::string>("PackageVersion");
    auto package = respkg::ResourceSystem::current().getPackage(packageName);
    auto operation = package->updatePackageManifestAsync(packageVersion, true, 60);
    co_await operation;
    if (!*alive) co_return;

    if (operation->succeeded()) {
        _machine->changeState<FsmCreatePackageDownloader>();
    } else {
        engine::log::warning(operation->error());
        PatchEventDefine::PatchManifestUpdateFailed::SendEventMessage();
    }
}
