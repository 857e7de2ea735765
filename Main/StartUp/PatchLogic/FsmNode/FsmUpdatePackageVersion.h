// Update-flow node: posts its status, waits 0.5 s of real time, asks the server for the latest package
// version and goes on to the manifest update, or posts PackageVersionUpdateFailed and stays. Main thread
// only; the node lives in the flow's state machine.
#pragma once

#include "Main/StartUp/PatchLogic/FsmNode/FsmNode.h"
#include "platform/engine/Task.h"

class FsmUpdatePackageVersion : public FsmNode<"FsmUpdatePackageVersion"> {
public:
    void OnEnter() override;

private:
    engine::Task<> UpdatePackageVersion();
};
