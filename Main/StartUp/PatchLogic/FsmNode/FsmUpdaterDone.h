// The update flow's terminal node: does nothing; PatchOperation ends at its next update once the machine
// is here. Main thread only.
#pragma once

#include "Main/StartUp/PatchLogic/FsmNode/FsmNode.h"

class FsmUpdaterDone : public FsmNode<"FsmUpdaterDone"> {};
