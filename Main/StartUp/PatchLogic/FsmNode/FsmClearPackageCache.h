// Update-flow node: posts its status and clears cached files that the current manifest does not list; any
// result ends the flow. Main thread only; the node lives in the flow's state machine.
#pragma once

#include "Main/StartUp/PatchLogic/FsmNode/FsmNode.h"

class FsmClearPackageCache : public FsmNode<"FsmClearPackageCache"> {
public:
    void OnEnter() override;

private:
    void Operation_Completed();
};
