// Update-flow node: posts its status, takes (or creates) the package and initialises it in the play mode
// with that mode's services; goes on to the version request, or posts InitializeFailed and stays.
// Main thread only; the node lives in the flow's state machine, whose owner is the PatchOperation.
#pragma once

#include <string>

#include "Main/StartUp/PatchLogic/FsmNode/FileOffsetDecryption.h"
#include "Main/StartUp/PatchLogic/FsmNode/FileStreamDecryption.h"
#include "Main/StartUp/PatchLogic/FsmNode/FsmNode.h"
#include "Main/StartUp/PatchLogic/FsmNode/RemoteServices.h"
#include "platform/engine/Task.h"
#include "platform/respkg/PlayMode.h"

class FsmInitializePackage : public FsmNode<"FsmInitializePackage"> {
public:
    void OnEnter() override;

private:
    using RemoteServices = ::RemoteServices;
    using FileStreamDecryption = ::FileStreamDecryption;
    using FileOffsetDecryption = ::FileOffsetDecryption;

    engine::Task<> InitPackage();
    // The parameters of the play mode; false for a value outside the four.
    bool MakeParameters(respkg::PlayMode playMode, const std::string& packageName,
                        const std::string& buildPipeline, respkg::InitializeParameters& parameters);
    // The resource server's folder address of this application version; logs the base and the result.
    std::string GetHostServerURL();
};
