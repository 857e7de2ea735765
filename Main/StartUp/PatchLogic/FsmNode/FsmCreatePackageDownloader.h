// Update-flow node: posts its status, waits 0.5 s of real time and makes a downloader of the missing files;
// ends the flow when there are none, else posts FoundUpdateFiles and waits for the player. Entered before
// any version was received, it posts WebFileDownloadFailed with no file name. Main thread only; the node
// lives in the flow's state machine.
#pragma once

#include "Main/StartUp/PatchLogic/FsmNode/FsmNode.h"
#include "platform/engine/Task.h"

class FsmCreatePackageDownloader : public FsmNode<"FsmCreatePackageDownloader"> {
public:
    void OnEnter() override;

private:
    engine::Task<> CreateDownloader();
};
