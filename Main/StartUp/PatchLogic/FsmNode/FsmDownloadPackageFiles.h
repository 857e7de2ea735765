// Update-flow node: posts its status and runs the downloader, whose callbacks post progress and the one
// failure message of a failed run; goes on to FsmDownloadPackageOver when the run succeeds. Entered before
// any downloader was made, it posts WebFileDownloadFailed with no file name. Main thread only; the node
// lives in the flow's state machine.
#pragma once

#include "Main/StartUp/PatchLogic/FsmNode/FsmNode.h"
#include "platform/engine/Task.h"

class FsmDownloadPackageFiles : public FsmNode<"FsmDownloadPackageFiles"> {
public:
    void OnEnter() override;

private:
    engine::Task<> BeginDownload();
};
