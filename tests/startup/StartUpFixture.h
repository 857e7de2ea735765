// Shared setup of the start-up tests: a temporary folder, an engine on a manual clock with the start-up
// layer's types, the content build of this build tree, frame helpers that also pump the network, and
// helpers that build variants of the sample content. One scenario per test process: Boot, AssetManager and
// the resource system are process-wide.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Main/MainComponents.h"
#include "Main/StartUp/AssetManager.h"
#include "Main/StartUp/Boot.h"
#include "Main/StartUp/PatchLogic/PatchWindow.h"
#include "Main/Support/TemplatePaths.h"
#include "QuorinSDK/QuorinSDKComponents.h"
#include "QuorinSDK/bridge/QuorinSDKBridgeFactory.h"
#include "platform/engine/Button.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/respkg/ResourceSystem.h"
#include "tests/support/TestFiles.h"
#include "tools/content_builder/ContentBuilder.h"
#include "tools/player/UnavailableSdkBridge.h"

namespace startuptest {

namespace fs = std::filesystem;

inline const fs::path contentBuild = QH_CONTENT_BUILD_DIR;
inline const fs::path stage100 = contentBuild / "stage" / "1.0.0";
inline const fs::path playerBuiltin = contentBuild / "player" / "builtin";
inline const fs::path playerStreaming = contentBuild / "player" / "streaming";
inline const fs::path serverRoot = contentBuild / "server";
inline constexpr const char* configFile = "Assets/AssetBundle/UIConfig/AOTAssembliesConfig.asset.record.json";

inline fs::path makeTempDir() {
    return testfiles::makeTempDir("startup-test");
}
using testfiles::writeText;

// The sample config record with another metadata list ("null" leaves the list out).
inline std::string configWithMetadata(const std::string& listJson) {
    std::string fields = R"("_hotUpdatePath": "Assets/AssetBundle/Codes/HotUpdate.dll.bytes")";
    if (listJson != "null") fields += R"(, "_metadataPathList": )" + listJson;
    return R"({"type": "AOTAssembliesConfig", "fields": {)" + fields + "}}";
}

// A first scene with the logo and (unless withBoot is false) a Boot in `playMode`.
inline nlohmann::ordered_json firstScene(int playMode, bool withBoot = true) {
    auto objects = nlohmann::ordered_json::parse(R"([
      {"name": "Canvas", "children": [{"name": "Logo"}]},
      {"name": "LogoController",
       "components": [{"type": "LogoController", "fields": {"LogoAnim": {"ref": "Canvas/Logo"}}}]}])");
    if (withBoot)
        objects.push_back({{"name", "Boot"},
                           {"components",
                            {{{"type", "Boot"},
                              {"fields",
                               {{"PlayMode", playMode},
                                {"AppVersion", "1.0"},
                                {"PatchWindowRoot", {{"ref", "Canvas"}}}}}}}}});
    return objects;
}

class StartUpFixture : public ::testing::Test {
protected:
    void SetUp() override { root = makeTempDir(); }
    void TearDown() override {
        if (engineInstance) engineInstance->shutdown();
        respkg::ResourceSystem::destroy();
        engineInstance.reset();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    engine::Engine& startEngine(const fs::path& builtin, const fs::path& streaming,
                                engine::ScreenSettings screen = {}) {
        engine::EngineSettings settings;
        settings.builtinRoot = builtin;
        settings.streamingAssetsRoot = streaming;
        settings.dataRoot = root / "data";
        settings.clock = clock;
        settings.screen = screen;
        Boot::ResetForNewEngine();
        AssetManager::Instance()->AssetsReady = false; // the one asset service outlives each engine
        engineInstance = std::make_unique<engine::Engine>(settings);
        registerMainComponents(engineInstance->components());
        registerMainRecords(engineInstance->records());
        // The sample's hot-update scene carries the SDK component; this process has no JVM.
        QuorinSDKNS::registerQuorinSDKComponents(engineInstance->components());
        QuorinSDKNS::QuorinSDKBridgeFactory::instance = std::make_shared<UnavailableSdkBridge>();
        return *engineInstance;
    }

    // Copies the staged 1.0.0 content, lets `edit` change it, and builds its simulated build into
    // root/streaming (editor simulation mode reads the content folder itself).
    fs::path buildSimulated(const std::function<void(const fs::path&)>& edit) {
        const fs::path content = root / "content";
        fs::copy(stage100, content, fs::copy_options::recursive);
        edit(content);
        contentbuilder::BuildOptions options;
        options.contentRoot = content;
        options.version = "1.0.0";
        options.outputDir = root / "server";
        options.streamingAssetsRoot = root / "streaming";
        options.buildPipeline = Boot::BUILD_PIPELINE;
        contentbuilder::build(options);
        return root / "streaming";
    }

    void loadScene(const std::string& name, const nlohmann::ordered_json& objects) {
        engineInstance->scenes().loadSingle(name, objects);
    }

    void frame() {
        clock->advance(1.0 / 60);
        engineInstance->frameLoop().step();
        if (respkg::ResourceSystem::exists()) respkg::ResourceSystem::current().waitForNetwork(1);
    }
    bool runUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    bool logged(const std::string& text) const { return log.contains(text); }
    bool loggedPrefix(const std::string& prefix) const {
        for (const auto& line : log.texts())
            if (line.starts_with(prefix)) return true;
        return false;
    }
    // Info lines that start with one of `prefixes`, in order.
    std::vector<std::string> infoLinesStartingWith(const std::vector<std::string>& prefixes) const {
        std::vector<std::string> lines;
        for (const auto& line : log.texts(engine::LogLevel::Info))
            for (const auto& prefix : prefixes)
                if (line.starts_with(prefix)) {
                    lines.push_back(line);
                    break;
                }
        return lines;
    }
    std::vector<std::string> errors() const { return log.texts(engine::LogLevel::Error); }
    std::string allLog() const {
        std::string text;
        for (const auto& entry : log.entries)
            text += std::string(engine::levelName(entry.level)) + ": " + entry.text + "\n";
        return text;
    }

    // Presses the update window's visible OK button; false when none is on screen.
    bool pressUpdateWindowOk() {
        engine::Button* found = nullptr;
        engineInstance->scenes().forEachComponent([&](engine::Component& c) {
            auto* button = dynamic_cast<engine::Button*>(&c);
            if (!found && button && button->isActiveAndAlive() &&
                button->sceneObject().name() == PatchWindowPaths::BoxOk)
                found = button;
        });
        return found && found->press();
    }

    bool hotUpdateSceneLoaded() const {
        for (auto* scene : engineInstance->scenes().loaded())
            if (scene->name() == "HotUpdateInit") return true;
        return false;
    }

    // Runs the sequence until the game code has run or it stopped with an error.
    bool runToGameCodeOrError(int maxFrames = 3000) {
        return runUntil([&] { return loggedPrefix("HotUpdateMain: game code running") || !errors().empty(); },
                        maxFrames);
    }

    fs::path root;
    std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
    engine::CapturingLogSink log;
    engine::ScopedLogSink capture{log};
    std::unique_ptr<engine::Engine> engineInstance;
};

} // namespace startuptest
