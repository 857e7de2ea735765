#include "Main/StartUp/PatchLogic/FsmNode/FsmDownloadPackageOver.h"

#include "Main/StartUp/PatchLogic/FsmNode/FsmClearPackageCache.h"

void FsmDownloadPackageOver::OnEnter() {
    _machine->changeState<FsmClearPackageCache>();
}
