#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/ShownObjectPath.h"
#include "platform/respkg/PackageManifest.h"
#include "tests/respkg/TestServer.h"
#include "tests/startup/StartUpFixture.h"

namespace {

using namespace startuptest;
using testing::HasSubstr;
using testing::IsEmpty;

const std::string packageFolder = "/CDN/Quellhaven/Android/1.0/";

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The bundle file that holds `location` in the server's manifest of `version`.
std::string bundleFileOf(const std::string& version, const std::string& location) {
    auto manifest = respkg::PackageManifest::parse(
        readText(serverRoot / ("CDN/Quellhaven/Android/1.0/DefaultPackage_" + version + ".json")));
    return manifest.bundleOf(*manifest.findAsset(location))->fileName;
}

// The real first scene in host mode against a loopback server holding both package versions.
class StartUpAgainstServer : public StartUpFixture {
protected:
    void SetUp() override {
        StartUpFixture::SetUp();
        server = std::make_unique<testing_support::TestServer>(serverRoot);
        ::setenv(Boot::ServerAddressVariable, server->baseUrl().c_str(), 1);
    }
    void TearDown() override {
        StartUpFixture::TearDown();
        server.reset();
    }

    // An application that ships nothing: no built-in files, no built-in file list.
    void startWithNothingBuiltIn() {
        const fs::path builtin = root / "builtin";
        fs::create_directories(builtin);
        for (const char* name :
             {"FirstScene.scene.json", "PatchWindow.template.json", "MessageBox.template.json"})
            fs::copy_file(playerBuiltin / name, builtin / name);
        fs::create_directories(root / "streaming");
        startEngine(builtin, root / "streaming");
        loadFirstScene();
    }
    void loadFirstScene() {
        auto scene = engineInstance->builtins().load<engine::SceneDescription>("FirstScene");
        ASSERT_NE(scene, nullptr);
        engineInstance->scenes().loadSingle(*scene);
    }
    // Runs until `done`, pressing the update window's OK button whenever one is on screen.
    bool runConfirming(const std::function<bool()>& done, int maxFrames = 4000) {
        return runUntil(
            [&] {
                if (pressUpdateWindowOk()) ++presses;
                return done();
            },
            maxFrames);
    }

    std::unique_ptr<testing_support::TestServer> server;
    int presses = 0;
};

TEST_F(StartUpAgainstServer, UpdatesTheBuiltInVersionToTheServersAndRunsItsGameCode) {
    startEngine(playerBuiltin, playerStreaming);
    loadFirstScene();
    ASSERT_TRUE(runConfirming([&] {
        return loggedPrefix("HotUpdateMain: game code running") || !errors().empty();
    })) << allLog();
    EXPECT_THAT(errors(), IsEmpty()) << allLog();
    EXPECT_TRUE(logged("资源系统运行模式：HostPlayMode"));
    EXPECT_TRUE(logged("HotUpdateMain: game code running: Welcome to Quellhaven (package 1.0.1)"));
    EXPECT_EQ(presses, 1) << "one confirmation of the download";
    EXPECT_TRUE(hotUpdateSceneLoaded());
    EXPECT_TRUE(AssetManager::Instance()->AssetsReady);
    EXPECT_EQ(Boot::Instance()->AssetPackage()->packageVersion(), "1.0.1");

    // Only the changed scene bundle came from the server; the game code came from the application.
    const std::string changed = bundleFileOf("1.0.1", "Assets/Scenes/UpdateScene/HotUpdateInit");
    EXPECT_NE(changed, bundleFileOf("1.0.0", "Assets/Scenes/UpdateScene/HotUpdateInit"));
    EXPECT_EQ(server->requestsFor(packageFolder + changed), 1);
    EXPECT_EQ(server->requestsFor(packageFolder + bundleFileOf("1.0.1", Boot::CONFIG_LOCATION)), 0);
    EXPECT_EQ(server->requestsFor(packageFolder +
                                  bundleFileOf("1.0.1", "Assets/AssetBundle/Codes/HotUpdate.dll.bytes")),
              0);

    // The game code asks with its dialog and quits a little after the answer.
    ASSERT_TRUE(
        runUntil([&] { return logged("[Message Box - Title Quellhaven] : Start the adventure?"); }, 100))
        << allLog();
    engine::SceneObject* ok =
        engine::findShownObject(engineInstance->scenes(), "Quellhaven/" + std::string(MessageBoxPaths::Ok));
    ASSERT_NE(ok, nullptr);
    ASSERT_TRUE(ok->getComponent<engine::Button>()->press());
    ASSERT_TRUE(runUntil([&] { return engineInstance->application().quitRequested(); }, 100));
    EXPECT_TRUE(logged("HotUpdateMain: the dialog was answered with OK")) << allLog();
}

TEST_F(StartUpAgainstServer, DownloadsEverythingWhenNothingIsBuiltInAndLoadsTheVerifiedGameCode) {
    startWithNothingBuiltIn();
    ASSERT_TRUE(runConfirming([&] {
        return loggedPrefix("HotUpdateMain: game code running") || !errors().empty();
    })) << allLog();
    EXPECT_THAT(errors(), IsEmpty()) << allLog();
    EXPECT_TRUE(logged("HotUpdateMain: game code running: Welcome to Quellhaven (package 1.0.1)"));
    const std::string codes = bundleFileOf("1.0.1", "Assets/AssetBundle/Codes/HotUpdate.dll.bytes");
    EXPECT_EQ(server->requestsFor(packageFolder + codes), 1);
    EXPECT_TRUE(fs::exists(root / "data/DefaultPackage/Files" / codes));
}

TEST_F(StartUpAgainstServer, ACachedGameCodeFileThatNoLongerMatchesTheManifestIsNotLoaded) {
    startWithNothingBuiltIn();
    const std::string codes = bundleFileOf("1.0.1", "Assets/AssetBundle/Codes/HotUpdate.dll.bytes");
    const fs::path cached = root / "data/DefaultPackage/Files" / codes;
    ASSERT_TRUE(runConfirming([&] { return logged("等待加载热更代码") || !errors().empty(); })) << allLog();
    ASSERT_TRUE(fs::exists(cached));
    {
        // Same size, one byte changed: the bundle already in memory still holds the good bytes.
        std::fstream file(cached, std::ios::in | std::ios::out | std::ios::binary);
        file.seekg(100);
        const char byte = static_cast<char>(file.get());
        file.seekp(100);
        file.put(static_cast<char>(byte ^ 0x5A));
    }
    ASSERT_TRUE(runToGameCodeOrError()) << allLog();
    ASSERT_EQ(errors().size(), 1u) << allLog();
    EXPECT_THAT(errors()[0],
                HasSubstr("CheckUpdate stopped: the game-code asset "
                          "Assets/AssetBundle/Codes/HotUpdate.dll.bytes failed its verification"));
    EXPECT_THAT(errors()[0], HasSubstr(codes));
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_FALSE(logged("热更代码加载完成"));
    EXPECT_FALSE(loggedPrefix("HotUpdateMain: "));
    EXPECT_EQ(Boot::Instance()->HotUpdateAssembly(), nullptr);
    EXPECT_FALSE(AssetManager::Instance()->AssetsReady);
    EXPECT_FALSE(hotUpdateSceneLoaded());
    EXPECT_FALSE(fs::exists(cached)) << "the bad file is removed, so a later start downloads it again";
}

TEST_F(StartUpAgainstServer, HostModeLogsTheStartUpInOrder) {
    startEngine(playerBuiltin, playerStreaming);
    loadFirstScene();
    ASSERT_TRUE(runUntil([&] { return logged("CheckUpdate"); }, 10));
    // The flow's first status reached the window inside CheckUpdate's first step.
    auto* window = engineInstance->scenes().findComponent<PatchWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->sceneObject().getComponentInChild<engine::TextLabel>(PatchWindowPaths::Tips)->text,
              "Initialize Packages！");

    ASSERT_TRUE(runConfirming([&] {
        return loggedPrefix("HotUpdateMain: game code running") || !errors().empty();
    })) << allLog();
    EXPECT_THAT(errors(), IsEmpty()) << allLog();
    const std::string base = server->baseUrl();
    const std::string folder = base + "/CDN/Quellhaven/Android/1.0";
    const std::string metadata = "LoadMetadataForAOTAssembly:Assets/AssetBundle/Codes/";
    // The game code goes on in the frame of its greeting; the start-up's lines end with that greeting.
    std::vector<std::string> info = log.texts(engine::LogLevel::Info);
    const auto greeting = std::find_if(info.begin(), info.end(), [](const std::string& line) {
        return line.starts_with("HotUpdateMain: game code running");
    });
    if (greeting != info.end()) info.erase(greeting + 1, info.end());
    EXPECT_THAT(info,
                testing::ElementsAre(
                    "资源系统运行模式：HostPlayMode", "CheckUpdate", base, folder, base, folder,
                    "UpDateManager LoadDone", "download files !1", metadata + "Engine.dll.bytes. ret:Ok",
                    metadata + "ResourcePackages.dll.bytes. ret:Ok", metadata + "Main.dll.bytes. ret:Ok",
                    "等待加载热更代码", "热更代码读取完毕", "热更代码加载完成",
                    "HotUpdateMain: game code running: Welcome to Quellhaven (package 1.0.1)"))
        << allLog();
}

} // namespace
