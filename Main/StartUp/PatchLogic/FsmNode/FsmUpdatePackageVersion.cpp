#include "Main/StartUp/PatchLogic/FsmNode/FsmUpdatePackageVersion.h"

#include "Main/EventDefine/PatchEventDefine.h"
#include "Main/StartUp/PatchLogic/FsmNode/FsmUpdatePackageManifest.h"
#include "platform/engine/Log.h"
#include "platform/respkg/ResourcePackage.h"
#include "platform/respkg/ResourceSystem.h"

FsmUpdatePackageVersion::~FsmUpdatePackageVersion() {
    *_alive = false;
}

void FsmUpdatePackageVersion::OnCreate(engine::StateMachine& machine) {
    _machine = &machine;
}

void FsmUpdatePackageVersion::OnEnter() {
    PatchEventDefine::PatchStatesChange::SendEventMessage("Fetch Latest Package Version!");
    UpdatePackageVersion();
}

engine::Task<> FsmUpdatePackageVersion::UpdatePackageVersion() {
    const auto alive = _alive;
    co_await engine::realSeconds(0.5);
    if (!*alive) co_return;

    auto package =
        respkg::ResourceSystem::current().getPackage(_machine->blackboard<std::string>("PackageName"));
    auto operation = package->requestPackageVersionAsync(true, 60);
    co_await operation;
    if (!*alive) co_return;

    if (operation->succeeded()) {
        _machine->setBlackboardValue("PackageVersion", operation->packageVersion());
        _machine->changeState<FsmUpdatePackageManifest>();
    } else {
        engine::log::warning(operation->error());
        PatchEventDefine::PackageVersionUpdateFailed::SendEventMessage();
    }
}
