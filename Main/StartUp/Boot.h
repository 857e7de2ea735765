// The start-up driver: the one Boot of the process (kept across scene loads) runs the start-up sequence
// CheckUpdateRoutine: update "DefaultPackage" through the update flow and its window, hand the package to
// AssetManager, instantiate the localization template, supplement the ahead-of-time metadata, verify and
// load the game code, then load the hot-update scene. Any failure ends the sequence with one error log line
// "CheckUpdate stopped: ..." and leaves the same text in StopError(). Main thread only.
//
// ResServerAddress (scheme and host, no trailing "/") is fixed when Boot is constructed, from the settings
// it is made with: those given to Register (the player's --server), else the environment variable
// QUELLHAVEN_RES_SERVER, else DefaultResServerAddress. QUELLHAVEN_EXTRA_CA_FILE, when set, names a PEM
// file of CA certificates that the package system trusts besides the system's ones.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Main/AOTMetaConfig/AOTAssembliesConfig.h"
#include "Main/Singleton/SceneSingleton.h"
#include "Main/Support/TemplatePaths.h"
#include "platform/code/Assembly.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/respkg/PlayMode.h"
#include "platform/respkg/ResourcePackage.h"

class PatchOperation;

class Boot : public SceneSingleton<Boot> {
public:
    static constexpr std::string_view TypeName = "Boot";
    static constexpr const char* DEFAULT_PACKAGE = "DefaultPackage";
    static constexpr const char* BUILD_PIPELINE = "BuiltinBuildPipeline";
    static constexpr const char* CONFIG_LOCATION = "Assets/AssetBundle/UIConfig/AOTAssembliesConfig.asset";
    static constexpr const char* LOCALIZATION_LOCATION =
        "Assets/AssetBundle/Localization/Localization.prefab";
    static constexpr const char* HOT_UPDATE_SCENE = "Assets/Scenes/UpdateScene/HotUpdateInit";
    static constexpr const char* PATCH_WINDOW = PatchWindowPaths::Template.data();
    static constexpr const char* ServerAddressVariable = "QUELLHAVEN_RES_SERVER";
    static constexpr const char* ExtraCaFileVariable = "QUELLHAVEN_EXTRA_CA_FILE";
    static constexpr const char* DefaultResServerAddress = "https://127.0.0.1:8443";

    // What Boot is constructed with.
    struct Settings {
        std::string ResServerAddress = DefaultResServerAddress;
        std::string ExtraCaFile;
    };
    // The settings from QUELLHAVEN_RES_SERVER and QUELLHAVEN_EXTRA_CA_FILE (an unset or empty variable
    // leaves the default).
    static Settings SettingsFromEnvironment();

    Boot();
    explicit Boot(Settings settings);

    respkg::PlayMode PlayMode = respkg::PlayMode::EditorSimulateMode;
    std::string AppVersion;
    const std::string ResServerAddress;
    engine::Handle<engine::SceneObject> PatchWindowRoot;

    // The package "DefaultPackage" once the update flow is done; none before.
    const std::shared_ptr<respkg::ResourcePackage>& AssetPackage() const { return assetPackage_; }
    // The game-code assembly once it is loaded; none before.
    const std::shared_ptr<coderuntime::Assembly>& HotUpdateAssembly() const { return hotUpdateAssembly_; }

    // Starts CheckUpdateRoutine by name; its first step runs inside this call.
    void CheckUpdate();
    // The error line that ended the start-up sequence ("CheckUpdate stopped: ..."); empty while the
    // sequence runs, after it finished, and before it started.
    const std::string& StopError() const { return stopError_; }

    // Registers Boot for content; instances read their settings from the environment when constructed.
    static void Register(engine::ComponentRegistry& components);
    // The same, with every instance that content makes constructed with `settings`.
    static void Register(engine::ComponentRegistry& components, const Settings& settings);

protected:
    void onCreate() override;
    const std::vector<engine::NamedRoutine>& routineTable() const override;

private:
    friend struct BootProbe;
    using Config = Main::AOTMetaConfig::AOTAssembliesConfig;

    engine::Routine CheckUpdateRoutine();
    engine::Routine LoadMetadataForAOTAssemblies(std::shared_ptr<const Config> record);
    engine::Routine LoadHotUpdateDLL(std::shared_ptr<const Config> record);
    void LoadHotUpdateSceneAsync();
    // Asks the engine to quit the application. Nothing in the system calls it.
    void Quit();
    // Ends the sequence: logs the error line and keeps it in stopError_.
    void Stop(const std::exception& error);

    const std::string extraCaFile_;
    std::shared_ptr<respkg::ResourcePackage> assetPackage_;
    std::shared_ptr<coderuntime::Assembly> hotUpdateAssembly_;
    std::string stopError_;
    // The update flow while it runs; the sequence itself holds it.
    std::weak_ptr<PatchOperation> patchOperation_;
};
