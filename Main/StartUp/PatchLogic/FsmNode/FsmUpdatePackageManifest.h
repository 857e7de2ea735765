// Update-flow node: posts its status, waits 0.5 s of real time, updates the manifest to the version found and
// goes on to the downloader, or posts PatchManifestUpdateFailed and stays (also when no version was received
// yet). Main thread only; the node lives in the flow's state machine.
#pragma once

#include "Main/StartUp/PatchLogic/FsmNode/FsmNode.h"
#include "platform/engine/Task.h"

class FsmUpdatePackageManifest : public FsmNode<"FsmUpdatePackageManifest"> {
public:
    void OnEnter() override;

private:
    engine::Task<> UpdateManifest();
};
