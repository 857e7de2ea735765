#include "Main/StartUp/PatchLogic/FsmNode/FsmDownloadPackageOver.h"

#include "Main/StartUp/PatchLogic/FsmNode/FsmClearPackageCache.h"
#include "Main/StartUp/PatchLogic/PatchOperation.h"

void FsmDownloadPackageOver::OnEnter() {
    machine().changeState<FsmClearPackageCache>();
}
