// Update-flow node entered when the download run succeeded: changes to FsmClearPackageCache at once,
// inside its own OnEnter. Main thread only; the node lives in the flow's state machine.
#pragma once

#include "Main/StartUp/PatchLogic/FsmNode/FsmNode.h"

class FsmDownloadPackageOver : public FsmNode<"FsmDownloadPackageOver"> {
public:
    void OnEnter() override;
};
