#include "Main/StartUp/PatchLogic/FsmNode/FsmClearPackageCache.h"

#include "Main/EventDefine/PatchEventDefine.h"
#include "Main/StartUp/PatchLogic/FsmNode/FsmUpdaterDone.h"
#include "Main/StartUp/PatchLogic/PatchBlackboard.h"
#include "Main/StartUp/PatchLogic/PatchOperation.h"
#include "platform/respkg/ResourcePackage.h"
#include "platform/respkg/ResourceSystem.h"

void FsmClearPackageCache::OnEnter() {
    PatchEventDefine::PatchStatesChange::SendEventMessage("Clear Unused Cache Files！");
    auto package =
        respkg::ResourceSystem::current().getPackage(machine().blackboard(PatchBlackboard::PackageName));
    auto operation = package->clearUnusedCacheFilesAsync();
    operation->onCompleted(WhileAlive([this] { Operation_Completed(); }));
}

void FsmClearPackageCache::Operation_Completed() {
    machine().changeState<FsmUpdaterDone>();
}
