// The update flow of one resource package: a caller-defined operation of the package system that drives a
// state machine of eight nodes (initialise, version, manifest, downloader, download, clear cache, done).
// It talks to the update window only through the message bus: it posts PatchEventDefine messages and
// changes state on UserEventDefine messages. It never fails; it ends when the machine reaches
// FsmUpdaterDone. Start it with ResourceSystem::startOperation and keep it until it is done. Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Main/EventDefine/UserEventDefine.h"
#include "platform/engine/MessageBus.h"
#include "platform/engine/StateMachine.h"
#include "platform/respkg/GameOperation.h"
#include "platform/respkg/PlayMode.h"

// The resource server's base address and the application version that the flow builds addresses from.
struct HostServerSettings {
    std::string ResServerAddress;
    std::string AppVersion;
};

class PatchOperation : public respkg::GameOperation {
public:
    enum class ESteps : std::int32_t { None = 0, Update = 1, Done = 2 };

    // Takes the server settings from Boot.Instance, read once here.
    PatchOperation(std::string packageName, std::string buildPipeline, respkg::PlayMode playMode);
    // Takes the server settings given (Boot passes its own; tools and tests without a Boot).
    PatchOperation(std::string packageName, std::string buildPipeline, respkg::PlayMode playMode,
                   HostServerSettings hostServer);

    // The current node's name ("FsmInitializePackage", ...); empty before the start.
    std::string_view CurrentNode() const { return _machine.currentNode(); }
    ESteps Steps() const { return _steps; }
    // The settings the initialisation builds the server's folder address from.
    const HostServerSettings& HostServer() const { return _hostServer; }

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnAbort() override;

private:
    friend struct PatchOperationProbe;
    // The one listener of the five user messages, one overload per message type.
    void OnHandleEventMessage(const UserEventDefine::UserTryInitialize& message);
    void OnHandleEventMessage(const UserEventDefine::UserBeginDownloadWebFiles& message);
    void OnHandleEventMessage(const UserEventDefine::UserTryUpdatePackageVersion& message);
    void OnHandleEventMessage(const UserEventDefine::UserTryUpdatePatchManifest& message);
    void OnHandleEventMessage(const UserEventDefine::UserTryDownloadWebFiles& message);
    // Any other message type: throws engine::NotImplemented with its name.
    void OnHandleEventMessage(const engine::Message& message);

    engine::ListenerGroup _eventGroup;
    engine::StateMachine<PatchOperation> _machine;
    ESteps _steps = ESteps::None;
    const HostServerSettings _hostServer;
};
