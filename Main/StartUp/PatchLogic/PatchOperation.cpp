/*
 * Wires the update flow together: construction registers the listeners, adds the nodes and fills
 * the blackboard, the start enters FsmInitializePackage, and updates drive the machine until it
 * stands in FsmUpdaterDone. The nodes shown move the flow on by themselves, while a user message
 * sends it to a fixed node without looking at the current one. _steps decides whether an update
 * does anything.
 */
#include "Main/StartUp/PatchLogic/PatchOperation.h"

#include <utility>

#include "Main/EventDefine/EventTypeName.h"
#include "Main/StartUp/PatchLogic/BootHostServer.h"
#include "Main/StartUp/PatchLogic/FsmNode/FsmClearPackageCache.h"
#include "Main/StartUp/PatchLogic/FsmNode/FsmCreatePackageDownloader.h"
#include "Main/StartUp/PatchLogic/FsmNode/FsmDownloadPackageFiles.h"
#include "Main/StartUp/PatchLogic/FsmNode/FsmDownloadPackageOver.h"
#include "Main/StartUp/PatchLogic/FsmNode/FsmInitializePackage.h"
#include "Main/StartUp/PatchLogic/FsmNode/FsmUpdatePackageManifest.h"
#include "Main/StartUp/PatchLogic/FsmNode/FsmUpdatePackageVersion.h"
#include "Main/StartUp/PatchLogic/FsmNode/FsmUpdaterDone.h"
#include "Main/StartUp/PatchLogic/PatchBlackboard.h"
#include "platform/engine/Error.h"

PatchOperation::PatchOperation(std::string packageName, std::string buildPipeline, respkg::PlayMode playMode)
    : PatchOperation(std::move(packageName), std::move(buildPipeline), playMode, BootHostServer()) {}

PatchOperation::PatchOperation(std::string packageName, std::string buildPipeline, respkg::PlayMode playMode,
                               HostServerSettings hostServer)
    : _machine(*this), _hostServer(std::move(hostServer)) {
    // One generic lambda serves all the registrations: the type it is called with picks the
    // overload of OnHandleEventMessage at compile time.
    const auto listener = [this](const auto& message) { OnHandleEventMessage(message); };
    _eventGroup.addListener<UserEventDefine::UserTryInitialize>(listener);
    _eventGroup.addListener<UserEventDefine::UserBeginDownloadWebFiles>(listener);
    _eventGroup.addListener<UserEventDefine::UserTryUpdatePackageVersion>(listener);
    _eventGroup.addListener<UserEventDefine::UserTryUpdatePatchManifest>(listener);
    _eventGroup.addListener<UserEventDefine::UserTryDownloadWebFiles>(listener);

    _machine.addNode<FsmInitializePackage>();
    _machine.addNode<FsmUpdatePackageVersion>();
    _machine.addNode<FsmUpdatePackageManifest>();
    _machine.addNode<FsmCreatePackageDownloader>();
    _machine.addNode<FsmDownloadPackageFiles>();
    _machine.addNode<FsmDownloadPackageOver>();
    _machine.addNode<FsmClearPackageCache>();
    _machine.addNode<FsmUpdaterDone>();

    // Filled before the start, because nodes such as the version node read PackageName without
    // handling a missing value.
    _machine.setBlackboardValue(PatchBlackboard::PackageName, std::move(packageName));
    _machine.setBlackboardValue(PatchBlackboard::PlayMode, playMode);
    _machine.setBlackboardValue(PatchBlackboard::BuildPipeline, std::move(buildPipeline));
}

void PatchOperation::OnStart() {
    _steps = ESteps::Update;
    _machine.run<FsmInitializePackage>();
}

void PatchOperation::OnUpdate() {
    // Before the start and after the end an update does nothing, so succeed() is reached once per
    // run.
    if (_steps != ESteps::Update) return;
    _machine.update();
    // Checked after the machine's update, so a change to the last node made during that update
    // ends the operation in the same call.
    if (_machine.currentNode() == engine::typeName<FsmUpdaterDone>()) {
        // Removed before the end is reported, so that no later user message can pull the machine
        // out of its terminal node.
        _eventGroup.removeAllListeners();
        _steps = ESteps::Done;
        succeed();
    }
}

void PatchOperation::OnAbort() {}

void PatchOperation::OnHandleEventMessage(const UserEventDefine::UserTryInitialize&) {
    _machine.changeState<FsmInitializePackage>();
}

void PatchOperation::OnHandleEventMessage(const UserEventDefine::UserBeginDownloadWebFiles&) {
    _machine.changeState<FsmDownloadPackageFiles>();
}

void PatchOperation::OnHandleEventMessage(const UserEventDefine::UserTryUpdatePackageVersion&) {
    _machine.changeState<FsmUpdatePackageVersion>();
}

void PatchOperation::OnHandleEventMessage(const UserEventDefine::UserTryUpdatePatchManifest&) {
    _machine.changeState<FsmUpdatePackageManifest>();
}

// A retry after a failed download goes to the node that creates the downloader, not straight to
// FsmDownloadPackageFiles, so it works with a new downloader.
void PatchOperation::OnHandleEventMessage(const UserEventDefine::UserTryDownloadWebFiles&) {
    _machine.changeState<FsmCreatePackageDownloader>();
}

// Overload resolution comes here only when no overload above fits; a message type registered
// without its own overload would end in this exception.
void PatchOperation::OnHandleEventMessage(const engine::Message& message) {
    throw engine::NotImplemented(EventTypeName(message));
}
