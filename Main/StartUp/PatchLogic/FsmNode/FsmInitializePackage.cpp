#include "Main/StartUp/PatchLogic/FsmNode/FsmInitializePackage.h"

#include "Main/EventDefine/PatchEventDefine.h"
#include "Main/StartUp/PatchLogic/FsmNode/FsmUpdatePackageVersion.h"
#include "Main/StartUp/PatchLogic/PatchBlackboard.h"
#include "Main/StartUp/PatchLogic/PatchOperation.h"
#include "Main/Support/GameQueryServices.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/respkg/ResourcePackage.h"
#include "platform/respkg/ResourceSystem.h"
#include "platform/respkg/SimulatedBuild.h"

namespace {

// The folder segment of the running platform; other platforms (editor, desktop) use the Android folder.
std::string_view platformSegment(engine::RuntimePlatform platform) {
    switch (platform) {
    case engine::RuntimePlatform::Android:
        return "/CDN/Quellhaven/Android/";
    case engine::RuntimePlatform::IOS:
        return "/CDN/Quellhaven/iOS/";
    case engine::RuntimePlatform::WebPlayer:
        return "/CDN/Quellhaven/WebGL/";
    case engine::RuntimePlatform::Other:
        break;
    }
    return "/CDN/Android/";
}

} // namespace

void FsmInitializePackage::OnEnter() {
    PatchEventDefine::PatchStatesChange::SendEventMessage("Initialize Packages！");
    InitPackage();
}

engine::Task<> FsmInitializePackage::InitPackage() {
    const auto playMode = machine().blackboard(PatchBlackboard::PlayMode);
    const auto packageName = machine().blackboard(PatchBlackboard::PackageName);
    const auto buildPipeline = machine().blackboard(PatchBlackboard::BuildPipeline);

    auto& system = respkg::ResourceSystem::current();
    auto package = system.tryGetPackage(packageName);
    if (!package) package = system.createPackage(packageName);

    respkg::InitializeParameters parameters;
    if (!MakeParameters(playMode, packageName, buildPipeline, parameters)) {
        engine::log::warning("Unsupported play mode: " + std::to_string(static_cast<int>(playMode)));
        PatchEventDefine::InitializeFailed::SendEventMessage();
        co_return;
    }
    auto operation = co_await Wait(package->initializeAsync(std::move(parameters)));

    if (operation->succeeded()) {
        machine().changeState<FsmUpdatePackageVersion>();
    } else {
        engine::log::warning(operation->error());
        PatchEventDefine::InitializeFailed::SendEventMessage();
    }
}

bool FsmInitializePackage::MakeParameters(respkg::PlayMode playMode, const std::string& packageName,
                                          const std::string& buildPipeline,
                                          respkg::InitializeParameters& parameters) {
    switch (playMode) {
    case respkg::PlayMode::EditorSimulateMode:
        parameters = respkg::InitializeParameters::editorSimulate(respkg::SimulatedBuild::manifestPath(
            respkg::ResourceSystem::current().settings().simulationRoot, buildPipeline, packageName));
        return true;
    case respkg::PlayMode::OfflinePlayMode:
        parameters = respkg::InitializeParameters::offline(std::make_shared<FileStreamDecryption>());
        return true;
    case respkg::PlayMode::HostPlayMode:
    case respkg::PlayMode::WebPlayMode: {
        std::string mainAddress = GetHostServerURL();
        std::string fallbackAddress = GetHostServerURL();
        auto remote = std::make_shared<RemoteServices>(std::move(mainAddress), std::move(fallbackAddress));
        auto decryption = std::make_shared<FileStreamDecryption>();
        auto query = std::make_shared<GameQueryServices>();
        parameters = playMode == respkg::PlayMode::HostPlayMode
                         ? respkg::InitializeParameters::host(decryption, query, remote)
                         : respkg::InitializeParameters::web(decryption, query, remote);
        return true;
    }
    }
    return false;
}

std::string FsmInitializePackage::GetHostServerURL() {
    const HostServerSettings settings = machine().owner().HostServer();
    engine::log::info(settings.ResServerAddress);
    const auto platform = engine::Engine::current().application().platform();
    std::string address =
        settings.ResServerAddress + std::string(platformSegment(platform)) + settings.AppVersion;
    engine::log::info(address);
    return address;
}
