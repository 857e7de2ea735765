#include "Main/StartUp/PatchLogic/PatchOperation.h"

#include <utility>

#include "Main/EventDefine/EventTypeName.h"
#include "Main/EventDefine/UserEventDefine.h"
#include "Main/StartUp/PatchLogic/BootHostServer.h"
#include "Main/StartUp/PatchLogic/FsmNode/FsmClearPackageCache.h"
#include "Main/StartUp/PatchLogic/FsmNode/FsmCreatePackageDownloader.h"
#include "Main/StartUp/PatchLogic/FsmNode/FsmDownloadPackageFiles.h"
#include "Main/StartUp/PatchLogic/FsmNode/FsmDownloadPackageOver.h"
#include "Main/StartUp/PatchLogic/FsmNode/FsmInitializePackage.h"
#include "Main/StartUp/PatchLogic/FsmNode/FsmUpdatePackageManifest.h"
#include "Main/StartUp/PatchLogic/FsmNode/FsmUpdatePackageVersion.h"
#include "Main/StartUp/PatchLogic/FsmNode/FsmUpdaterDone.h"
#include "platform/engine/Error.h"

PatchOperation::PatchOperation(std::string packageName, std::string buildPipeline, respkg::PlayMode playMode)
    : PatchOperation(std::move(packageName), std::move(buildPipeline), playMode, BootHostServer()) {}

PatchOperation::PatchOperation(std::string packageName, std::string buildPipeline, respkg::PlayMode playMode,
                               HostServerSettings hostServer)
    : _machine(this), _hostServer(std::move(hostServer)) {
    const auto listener = [this](const engine::Message& message) { OnHandleEventMessage(message); };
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

    _machine.setBlackboardValue("PackageName", std::move(packageName));
    _machine.setBlackboardValue("PlayMode", playMode);
    _machine.setBlackboardValue("BuildPipeline", std::move(buildPipeline));
}

void PatchOperation::OnStart() {
    _steps = ESteps::Update;
    _machine.run<FsmInitializePackage>();
}

void PatchOperation::OnUpdate() {
    if (_steps != ESteps::Update) return;
    _machine.update();
    if (_machine.currentNode() == engine::typeName<FsmUpdaterDone>()) {
        _eventGroup.removeAllListeners();
        _steps = ESteps::Done;
        succeed();
    }
}

void PatchOperation::OnAbort() {}

void PatchOperation::OnHandleEventMessage(const engine::Message& message) {
    if (dynamic_cast<const UserEventDefine::UserTryInitialize*>(&message))
        _machine.changeState<FsmInitializePackage>();
    else if (dynamic_cast<const UserEventDefine::UserBeginDownloadWebFiles*>(&message))
        _machine.changeState<FsmDownloadPackageFiles>();
    else if (dynamic_cast<const UserEventDefine::UserTryUpdatePackageVersion*>(&message))
        _machine.changeState<FsmUpdatePackageVersion>();
    else if (dynamic_cast<const UserEventDefine::UserTryUpdatePatchManifest*>(&message))
        _machine.changeState<FsmUpdatePackageManifest>();
    else if (dynamic_cast<const UserEventDefine::UserTryDownloadWebFiles*>(&message))
        _machine.changeState<FsmCreatePackageDownloader>();
    else
        throw engine::NotImplemented(EventTypeName(message));
}
