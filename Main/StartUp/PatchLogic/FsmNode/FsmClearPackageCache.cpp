#include "Main/StartUp/PatchLogic/FsmNode/FsmClearPackageCache.h"

#include "Main/EventDefine/PatchEventDefine.h"
#include "Main/StartUp/PatchLogic/FsmNode/FsmUpdaterDone.h"
#include "platform/respkg/ResourcePackage.h"
#include "platform/respkg/ResourceSystem.h"

FsmClearPackageCache::~FsmClearPackageCache() {
    *_alive = false;
}

void FsmClearPackageCache::OnCreate(engine::StateMachine& machine) {
    _machine = &machine;
}

void FsmClearPackageCache::OnEnter() {
    PatchEventDefine::PatchStatesChange::SendEventMessage("Clear Unused Cache Files！");
    auto package =
        respkg::ResourceSystem::current().getPackage(_machine->blackboard<std::string>("PackageName"));
    auto operation = package->clearUnusedCacheFilesAsync();
    operation->onCompleted([this, alive = _alive] {
        if (*alive) Operation_Completed();
    });
}

void FsmClearPackageCache::Operation_Completed() {
    _machine->changeState<FsmUpdaterDone>();
}
