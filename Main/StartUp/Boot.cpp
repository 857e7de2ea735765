#include "Main/StartUp/Boot.h"

#include <cstdlib>
#include <exception>
#include <optional>

#include "Main/StartUp/AssetManager.h"
#include "Main/StartUp/PatchLogic/PatchOperation.h"
#include "Main/StartUp/PatchLogic/PatchWindow.h"
#include "platform/code/MetadataSupplement.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Destroy.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Error.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Log.h"
#include "platform/respkg/ResourceSystem.h"

namespace {

// Ends the start-up sequence; CheckUpdateRoutine logs it once.
class SequenceError : public engine::Error {
public:
    using Error::Error;
};

std::string environmentOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : fallback;
}

// The loaded asset as a T; throws SequenceError naming `what` when the load failed or gave another kind.
template <class T>
std::shared_ptr<T> loadedAs(const respkg::AssetHandle& handle, const std::string& what, const char* kind) {
    if (handle.status() == engine::OperationStatus::Failed)
        throw SequenceError(what + " " + handle.location() + " cannot be loaded: " + handle.error());
    auto asset = handle.assetObjectAs<T>();
    if (!asset) throw SequenceError(what + " " + handle.location() + " is not " + kind);
    return asset;
}

} // namespace

Boot::Settings Boot::SettingsFromEnvironment() {
    Settings settings;
    settings.ResServerAddress = environmentOr(ServerAddressVariable, settings.ResServerAddress);
    settings.ExtraCaFile = environmentOr(ExtraCaFileVariable, settings.ExtraCaFile);
    return settings;
}

Boot::Boot() : Boot(SettingsFromEnvironment()) {}

Boot::Boot(Settings settings)
    : ResServerAddress(std::move(settings.ResServerAddress)), extraCaFile_(std::move(settings.ExtraCaFile)) {}

void Boot::onCreate() {
    SceneSingleton<Boot>::onCreate();
    engine::log::info("资源系统运行模式：" + respkg::playModeName(PlayMode));
    sceneObject().keepAcrossSceneLoads();
}

void Boot::CheckUpdate() {
    startRoutine("CheckUpdateRoutine");
}

engine::Routine Boot::CheckUpdateRoutine() {
    engine::log::info("CheckUpdate");
    try {
        auto& engine = engine::Engine::current();
        engine.messageBus().initialize();
        respkg::HttpSettings http;
        http.extraCaFile = extraCaFile_;
        respkg::ResourceSystem::initialize(http);
        auto windowTemplate = engine.builtins().load<engine::ObjectTemplate>(PATCH_WINDOW);
        if (!windowTemplate) throw SequenceError("the built-in template PatchWindow is missing");
        engine::Handle<engine::SceneObject> window =
            engine::instantiate(*windowTemplate, PatchWindowRoot.get());
        // A window that did not set itself up hears no failure, and the flow would wait for ever.
        const PatchWindow* patchWindow = window ? window->getComponent<PatchWindow>() : nullptr;
        if (!patchWindow || !patchWindow->ready())
            throw SequenceError("the update window from the built-in template PatchWindow is not set up "
                                "(a child is missing, or the window root is inactive)");
        auto operation = std::make_shared<PatchOperation>(DEFAULT_PACKAGE, BUILD_PIPELINE, PlayMode,
                                                          HostServerSettings{ResServerAddress, AppVersion});
        patchOperation_ = operation;
        respkg::ResourceSystem::current().startOperation(operation);
        co_await operation;
        if (!operation->succeeded())
            throw SequenceError("the update flow ended without success: " + operation->error());

        auto& system = respkg::ResourceSystem::current();
        assetPackage_ = system.getPackage(DEFAULT_PACKAGE);
        system.setDefaultPackage(assetPackage_);
        AssetManager::Instance()->SetDefaultPackage(assetPackage_);
        if (window) engine::destroy(*window);
        auto localization = system.defaultPackage()->loadAssetAsync(LOCALIZATION_LOCATION, std::nullopt, 0);
        co_await localization;

        auto localizationTemplate = loadedAs<engine::ObjectTemplate>(
            *localization, "the localization template", "an object template");
        engine::instantiate(*localizationTemplate);
        auto configHandle = respkg::ResourceSystem::current().defaultPackage()->loadAssetAsync(
            CONFIG_LOCATION, std::nullopt, 0);
        co_await configHandle;

        std::shared_ptr<const Config> config =
            loadedAs<Config>(*configHandle, "the configuration record", "an AOTAssembliesConfig");
        if (!config->MetadataPathList())
            throw SequenceError(std::string("the configuration record ") + CONFIG_LOCATION +
                                " has no MetadataPathList");
        co_await LoadMetadataForAOTAssemblies(config);
        co_await LoadHotUpdateDLL(config);

        AssetManager::Instance()->AssetsReady = true;
        LoadHotUpdateSceneAsync();
    } catch (const std::exception& error) {
        Stop(error);
    }
}

engine::Routine Boot::LoadMetadataForAOTAssemblies(std::shared_ptr<const Config> record) {
    for (const std::string& location : *record->MetadataPathList()) {
        auto handle = assetPackage_->loadAssetAsync(location, std::nullopt, 0);
        co_await handle;
        auto text = loadedAs<engine::TextResource>(*handle, "the metadata asset", "a text asset");
        const auto result = coderuntime::supplementMetadata(text->bytes, coderuntime::MetadataMode::SuperSet);
        engine::log::info("LoadMetadataForAOTAssembly:" + location +
                          ". ret:" + std::string(coderuntime::resultName(result)));
    }
}

engine::Routine Boot::LoadHotUpdateDLL(std::shared_ptr<const Config> record) {
    auto handle = assetPackage_->loadAssetAsync(record->HotUpdatePath(), std::nullopt, 0);
    engine::log::info("等待加载热更代码");
    co_await handle;
    engine::log::info("热更代码读取完毕");
    if (handle->status() == engine::OperationStatus::Failed)
        throw SequenceError("the game-code asset " + handle->location() +
                            " cannot be loaded: " + handle->error());
    try {
        assetPackage_->verifyAssetFile(record->HotUpdatePath());
    } catch (const engine::Error& error) {
        throw SequenceError("the game-code asset " + record->HotUpdatePath() +
                            " failed its verification and is not loaded: " + error.what());
    }
    auto text = loadedAs<engine::TextResource>(*handle, "the game-code asset", "a text asset");
    hotUpdateAssembly_ = coderuntime::Assembly::load(text->bytes, engine::Engine::current().components(),
                                                     record->HotUpdateName());
    engine::log::info("热更代码加载完成");
}

void Boot::LoadHotUpdateSceneAsync() {
    respkg::ResourceSystem::current().defaultPackage()->loadSceneAsync(
        HOT_UPDATE_SCENE, respkg::LoadSceneMode::Single, false, 100);
}

void Boot::Stop(const std::exception& error) {
    stopError_ = std::string("CheckUpdate stopped: ") + error.what();
    engine::log::error(stopError_);
}

void Boot::Quit() {
    engine::Engine::current().application().quit();
}

const std::vector<engine::NamedRoutine>& Boot::routineTable() const {
    static const std::vector<engine::NamedRoutine> table = {
        engine::routineEntry("CheckUpdateRoutine", &Boot::CheckUpdateRoutine)};
    return table;
}

namespace {

template <class Builder>
void addFields(Builder builder) {
    builder.field("PlayMode", &Boot::PlayMode)
        .field("AppVersion", &Boot::AppVersion)
        .field("PatchWindowRoot", &Boot::PatchWindowRoot);
}

} // namespace

void Boot::Register(engine::ComponentRegistry& components) {
    addFields(components.add<Boot>(std::string(TypeName)));
}

void Boot::Register(engine::ComponentRegistry& components, const Settings& settings) {
    addFields(
        components.add<Boot>(std::string(TypeName), [settings] { return std::make_unique<Boot>(settings); }));
}
