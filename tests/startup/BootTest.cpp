#include <fstream>
#include <map>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Main/StartUp/PatchLogic/PatchOperation.h"
#include "Main/Support/TemplatePaths.h"
#include "tests/startup/StartUpFixture.h"

struct BootProbe {
    static std::shared_ptr<PatchOperation> operation(const Boot& boot) { return boot.patchOperation_.lock(); }
    static void quit(Boot& boot) { boot.Quit(); }
};

namespace {

using namespace startuptest;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

const std::string codes = "Assets/AssetBundle/Codes/";
const std::vector<std::string> sequenceLines = {
    "资源系统运行模式：", "CheckUpdate",      "UpDateManager LoadDone", "LoadMetadataForAOTAssembly:",
    "等待加载热更代码",   "热更代码读取完毕", "热更代码加载完成",       "HotUpdateMain: game code running"};

class BootSequence : public StartUpFixture {
protected:
    // Editor simulation of the sample content, changed by `edit`, started from a first scene.
    void start(
        const std::function<void(const fs::path&)>& edit = [](const fs::path&) {}, bool withBoot = true) {
        const fs::path streaming = buildSimulated(edit);
        startEngine(playerBuiltin, streaming);
        loadScene("FirstScene", firstScene(0, withBoot));
    }
};

TEST_F(BootSequence, NormalStartLogsInOrderLoadsTheGameCodeAndEntersTheHotUpdateScene) {
    start();
    ASSERT_TRUE(runToGameCodeOrError()) << allLog();
    EXPECT_THAT(errors(), IsEmpty()) << allLog();
    EXPECT_THAT(infoLinesStartingWith(sequenceLines),
                ElementsAre("资源系统运行模式：EditorSimulateMode", "CheckUpdate", "UpDateManager LoadDone",
                            "LoadMetadataForAOTAssembly:" + codes + "Engine.dll.bytes. ret:Ok",
                            "LoadMetadataForAOTAssembly:" + codes + "ResourcePackages.dll.bytes. ret:Ok",
                            "LoadMetadataForAOTAssembly:" + codes + "Main.dll.bytes. ret:Ok",
                            "等待加载热更代码", "热更代码读取完毕", "热更代码加载完成",
                            "HotUpdateMain: game code running: Welcome to Quellhaven (package 1.0.0)"));

    Boot* boot = Boot::Instance();
    ASSERT_NE(boot, nullptr);
    ASSERT_NE(boot->AssetPackage(), nullptr);
    EXPECT_EQ(boot->AssetPackage()->packageName(), "DefaultPackage");
    EXPECT_EQ(respkg::ResourceSystem::current().defaultPackage(), boot->AssetPackage());
    EXPECT_EQ(AssetManager::Instance()->package(), boot->AssetPackage());
    ASSERT_NE(boot->HotUpdateAssembly(), nullptr);
    EXPECT_EQ(boot->HotUpdateAssembly()->name(), "HotUpdate.dll.bytes");
    EXPECT_TRUE(AssetManager::Instance()->AssetsReady);
    EXPECT_TRUE(hotUpdateSceneLoaded());
    EXPECT_EQ(boot->StopError(), "");

    // Boot and the localization instance survive the single-mode load; the first scene and the window do not.
    auto& scenes = engineInstance->scenes();
    EXPECT_TRUE(boot->sceneObject().scene().isKeptScene());
    ASSERT_NE(scenes.findObject("Localization"), nullptr);
    EXPECT_TRUE(scenes.findObject("Localization")->scene().isKeptScene());
    EXPECT_EQ(scenes.findObject("Canvas"), nullptr);
    EXPECT_EQ(scenes.findObject("LogoController"), nullptr);
    EXPECT_EQ(scenes.findComponent<PatchWindow>(), nullptr);
}

TEST_F(BootSequence, TheUpdateWindowLivesUnderTheWindowRootUntilTheFlowIsDone) {
    start();
    ASSERT_TRUE(runUntil([&] { return logged("CheckUpdate"); }));
    auto* window = engineInstance->scenes().findComponent<PatchWindow>();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->sceneObject().parent(), nullptr);
    EXPECT_EQ(window->sceneObject().parent()->name(), "Canvas");
    EXPECT_FALSE(AssetManager::Instance()->AssetsReady);
    ASSERT_TRUE(runUntil([&] { return logged("热更代码加载完成"); })) << allLog();
    EXPECT_EQ(engineInstance->scenes().findComponent<PatchWindow>(), nullptr);
}

TEST_F(BootSequence, AnEmptyMetadataListSupplementsNothingAndStillLoadsTheGameCode) {
    start([](const fs::path& content) { writeText(content / configFile, configWithMetadata("[]")); });
    ASSERT_TRUE(runToGameCodeOrError()) << allLog();
    EXPECT_THAT(errors(), IsEmpty());
    EXPECT_FALSE(loggedPrefix("LoadMetadataForAOTAssembly"));
    EXPECT_TRUE(logged("热更代码加载完成"));
    EXPECT_TRUE(AssetManager::Instance()->AssetsReady);
}

TEST_F(BootSequence, AFailingMetadataCodeIsOnlyLogged) {
    start([](const fs::path& content) {
        writeText(content / codes / "Broken.dll.bytes", "this is no metadata");
        writeText(content / configFile,
                  configWithMetadata(R"([")" + codes + R"(Engine.dll.bytes", ")" + codes +
                                     R"(Broken.dll.bytes", ")" + codes + R"(Main.dll.bytes"])"));
    });
    ASSERT_TRUE(runToGameCodeOrError()) << allLog();
    EXPECT_THAT(errors(), IsEmpty());
    EXPECT_THAT(infoLinesStartingWith({"LoadMetadataForAOTAssembly"}),
                ElementsAre("LoadMetadataForAOTAssembly:" + codes + "Engine.dll.bytes. ret:Ok",
                            "LoadMetadataForAOTAssembly:" + codes + "Broken.dll.bytes. ret:BadFormat",
                            "LoadMetadataForAOTAssembly:" + codes + "Main.dll.bytes. ret:Ok"));
    EXPECT_TRUE(logged("热更代码加载完成"));
}

TEST_F(BootSequence, WithoutABootInTheFirstSceneInstanceMakesOneAndTheWindowGoesToTheSceneRoot) {
    start([](const fs::path&) {}, false);
    ASSERT_TRUE(runUntil([&] { return logged("CheckUpdate"); }));
    EXPECT_TRUE(logged("资源系统运行模式：EditorSimulateMode"));
    Boot* boot = Boot::Instance();
    ASSERT_NE(boot, nullptr);
    EXPECT_EQ(boot->sceneObject().name(), "Boot");
    EXPECT_EQ(boot->PlayMode, respkg::PlayMode::EditorSimulateMode);
    EXPECT_EQ(boot->AppVersion, "");
    EXPECT_EQ(boot->PatchWindowRoot, nullptr);
    auto* window = engineInstance->scenes().findComponent<PatchWindow>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->sceneObject().parent(), nullptr);
    ASSERT_TRUE(runToGameCodeOrError()) << allLog();
    EXPECT_THAT(errors(), IsEmpty());
}

TEST_F(BootSequence, ASecondBootInALaterSceneLogsKeepsItselfAndGoesAway) {
    start();
    ASSERT_TRUE(runToGameCodeOrError()) << allLog();
    Boot* first = Boot::Instance();
    ASSERT_NE(first, nullptr);
    engine::Handle<Boot> firstHandle(first);

    auto later = nlohmann::ordered_json::parse(
        R"([{"name": "Boot2", "components": [{"type": "Boot", "fields": {"PlayMode": 2}}]}])");
    loadScene("Later", later);
    EXPECT_TRUE(logged("资源系统运行模式：HostPlayMode"));
    auto* second = engineInstance->scenes().findObject("Boot2");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->scene().isKeptScene());
    frame();
    EXPECT_EQ(engineInstance->scenes().findObject("Boot2"), nullptr);
    EXPECT_NE(firstHandle, nullptr);
    EXPECT_EQ(Boot::Instance(), nullptr);
}

TEST_F(BootSequence, ASecondCheckUpdateStopsWithAnErrorAndTheFirstRunGoesOn) {
    start();
    ASSERT_TRUE(runUntil([&] { return logged("UpDateManager LoadDone"); }));
    Boot::Instance()->CheckUpdate();
    const auto checks = infoLinesStartingWith({"CheckUpdate"});
    EXPECT_EQ(checks.size(), 2u);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_THAT(errors()[0], HasSubstr("CheckUpdate stopped: "));
    ASSERT_TRUE(runUntil([&] { return loggedPrefix("HotUpdateMain: game code running"); })) << allLog();
    EXPECT_EQ(errors().size(), 1u);
    EXPECT_EQ(infoLinesStartingWith({"热更代码加载完成"}).size(), 1u);
}

// A fault in the content ends the sequence with one error line; nothing after that point runs.
struct FailureCase {
    const char* name;
    std::function<void(const fs::path&)> edit;
    const char* error;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
    *out << c.name;
}

class BootSequenceFailure : public BootSequence, public testing::WithParamInterface<FailureCase> {};

TEST_P(BootSequenceFailure, EndsTheSequenceWithAnErrorLine) {
    start(GetParam().edit);
    ASSERT_TRUE(runToGameCodeOrError()) << allLog();
    ASSERT_EQ(errors().size(), 1u) << allLog();
    EXPECT_THAT(errors()[0], HasSubstr("CheckUpdate stopped: "));
    EXPECT_THAT(errors()[0], HasSubstr(GetParam().error));
    EXPECT_EQ(Boot::Instance()->StopError(), errors()[0]) << "what the player reads to see the stop";
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_FALSE(logged("热更代码加载完成"));
    EXPECT_FALSE(loggedPrefix("HotUpdateMain: "));
    EXPECT_FALSE(AssetManager::Instance()->AssetsReady);
    EXPECT_FALSE(hotUpdateSceneLoaded());
    EXPECT_EQ(Boot::Instance()->HotUpdateAssembly(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Content, BootSequenceFailure,
    testing::Values(
        FailureCase{"NoMetadataList",
                    [](const fs::path& c) { writeText(c / configFile, configWithMetadata("null")); },
                    "has no MetadataPathList"},
        FailureCase{"MissingMetadataAsset",
                    [](const fs::path& c) {
                        writeText(c / configFile,
                                  configWithMetadata(R"([")" + codes + R"(Nowhere.dll.bytes"])"));
                    },
                    "the metadata asset Assets/AssetBundle/Codes/Nowhere.dll.bytes cannot be loaded"},
        FailureCase{"MetadataNotText",
                    [](const fs::path& c) {
                        writeText(c / configFile,
                                  configWithMetadata(
                                      R"(["Assets/AssetBundle/UIConfig/AOTAssembliesConfig.asset"])"));
                    },
                    "is not a text asset"},
        FailureCase{"GameCodeNotALibrary",
                    [](const fs::path& c) { writeText(c / codes / "HotUpdate.dll.bytes", "not a library"); },
                    "the bytes are not a shared library"},
        FailureCase{"ConfigOfAnotherType",
                    [](const fs::path& c) {
                        writeText(c / configFile, R"({"type": "BuildinFileManifest", "fields": {}})");
                    },
                    "is not an AOTAssembliesConfig"},
        FailureCase{"LocalizationNotATemplate",
                    [](const fs::path& c) {
                        const fs::path folder = c / "Assets/AssetBundle/Localization";
                        fs::remove(folder / "Localization.prefab.template.json");
                        writeText(folder / "Localization.prefab", "a text asset at the template's location");
                    },
                    "the localization template Assets/AssetBundle/Localization/Localization.prefab is not an "
                    "object template"},
        FailureCase{"GameCodeNotText",
                    [](const fs::path& c) {
                        fs::remove(c / codes / "HotUpdate.dll.bytes");
                        writeText(c / codes / "HotUpdate.dll.bytes.record.json",
                                  R"({"type": "BuildinFileManifest", "fields": {}})");
                    },
                    "the game-code asset Assets/AssetBundle/Codes/HotUpdate.dll.bytes is not a text asset"},
        FailureCase{"NoLocalizationTemplate",
                    [](const fs::path& c) {
                        fs::remove(c / "Assets/AssetBundle/Localization/Localization.prefab.template.json");
                    },
                    "the localization template Assets/AssetBundle/Localization/Localization.prefab cannot be "
                    "loaded"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(StartUpFixture, AMissingPatchWindowTemplateEndsTheSequence) {
    const fs::path builtin = root / "builtin";
    fs::create_directories(builtin);
    const fs::path streaming = buildSimulated([](const fs::path&) {});
    startEngine(builtin, streaming);
    loadScene("FirstScene", firstScene(0));
    ASSERT_TRUE(runUntil([&] { return !errors().empty(); }, 10));
    EXPECT_THAT(errors(), ElementsAre("CheckUpdate stopped: the built-in template PatchWindow is missing"));
    EXPECT_EQ(Boot::Instance()->StopError(), errors()[0]);
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_FALSE(logged("等待加载热更代码"));
}

// The window must have set itself up before the flow starts: a window that hears nothing would leave the
// flow waiting for ever on its first failure or FoundUpdateFiles.
struct BrokenWindowCase {
    const char* name;
    bool dropMessageBox;   // the template lacks "UIWindow/MessgeBox"
    bool inactiveRoot;     // the window root is inactive, so the window's creation waits
    const char* engineLog; // what the engine logs of the window's own creation, if anything
};

void PrintTo(const BrokenWindowCase& c, std::ostream* out) {
    *out << c.name;
}

class BrokenUpdateWindow : public StartUpFixture, public testing::WithParamInterface<BrokenWindowCase> {};

TEST_P(BrokenUpdateWindow, EndsTheSequenceBeforeTheFlowStarts) {
    const BrokenWindowCase& c = GetParam();
    const fs::path builtin = root / "builtin";
    fs::copy(playerBuiltin, builtin, fs::copy_options::recursive);
    if (c.dropMessageBox) {
        const fs::path file = builtin / "PatchWindow.template.json";
        std::ifstream in(file);
        auto windowTemplate = nlohmann::ordered_json::parse(in);
        in.close();
        auto& ui = windowTemplate["children"][0]["children"];
        for (auto it = ui.begin(); it != ui.end(); ++it)
            if ((*it)["name"] == PatchWindowPaths::BoxName) {
                ui.erase(it);
                break;
            }
        writeText(file, windowTemplate.dump());
    }
    startEngine(builtin, buildSimulated([](const fs::path&) {}));
    auto scene = firstScene(0);
    if (c.inactiveRoot) scene[0]["active"] = false;
    loadScene("FirstScene", scene);

    ASSERT_TRUE(runUntil([&] { return logged("CheckUpdate"); }, 10));
    EXPECT_THAT(errors(), ElementsAre("CheckUpdate stopped: the update window from the built-in template "
                                      "PatchWindow is not set up (a child is missing, or the window root is "
                                      "inactive)"))
        << allLog();
    if (*c.engineLog) {
        EXPECT_THAT(log.texts(engine::LogLevel::Exception), ElementsAre(HasSubstr(c.engineLog)));
    }
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_FALSE(logged("Not found any download files !")) << "the flow did not run";
    EXPECT_EQ(Boot::Instance()->AssetPackage(), nullptr);
    EXPECT_FALSE(AssetManager::Instance()->AssetsReady);
    EXPECT_EQ(errors().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Window, BrokenUpdateWindow,
    testing::Values(BrokenWindowCase{"NoMessageBox", true, false,
                                     "PatchWindow: the child 'UIWindow/MessgeBox' is missing"},
                    BrokenWindowCase{"InactiveRoot", false, true, ""}),
    [](const testing::TestParamInfo<BrokenWindowCase>& info) { return std::string(info.param.name); });

TEST_F(BootSequence, AnAbortedFlowEndsTheSequence) {
    start();
    ASSERT_TRUE(runUntil([&] { return logged("CheckUpdate"); }, 10));
    auto operation = BootProbe::operation(*Boot::Instance());
    ASSERT_NE(operation, nullptr);
    operation->abort();
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_THAT(errors(),
                ElementsAre("CheckUpdate stopped: the update flow ended without success: user abort"))
        << allLog();
    EXPECT_EQ(Boot::Instance()->AssetPackage(), nullptr);
    EXPECT_FALSE(logged("等待加载热更代码"));
    EXPECT_FALSE(AssetManager::Instance()->AssetsReady);
}

TEST_F(BootSequence, SettingsGivenAtRegistrationWinOverTheEnvironmentAndReachTheFlowOnce) {
    ::setenv(Boot::ServerAddressVariable, "https://from-the-environment.example", 1);
    startEngine(playerBuiltin, playerStreaming);
    Boot::Settings settings;
    settings.ResServerAddress = "https://given.example";
    Boot::Register(engineInstance->components(), settings);
    loadScene("FirstScene", firstScene(2));
    ::unsetenv(Boot::ServerAddressVariable);
    ASSERT_TRUE(runUntil([&] { return logged("UpDateManager LoadDone"); }, 10));
    EXPECT_EQ(Boot::Instance()->ResServerAddress, "https://given.example");
    const std::string folder = "https://given.example/CDN/Quellhaven/Android/1.0";
    EXPECT_THAT(infoLinesStartingWith({"https://"}),
                ElementsAre("https://given.example", folder, "https://given.example", folder));
}

TEST_F(BootSequence, WithoutGivenSettingsTheEnvironmentIsReadWhenBootIsConstructed) {
    ::setenv(Boot::ServerAddressVariable, "https://from-the-environment.example", 1);
    ::setenv(Boot::ExtraCaFileVariable, "", 1);
    const Boot::Settings settings = Boot::SettingsFromEnvironment();
    ::unsetenv(Boot::ServerAddressVariable);
    ::unsetenv(Boot::ExtraCaFileVariable);
    EXPECT_EQ(settings.ResServerAddress, "https://from-the-environment.example");
    EXPECT_EQ(settings.ExtraCaFile, "");
    EXPECT_EQ(Boot::SettingsFromEnvironment().ResServerAddress, Boot::DefaultResServerAddress);
}

TEST_F(BootSequence, QuitAsksTheEngineToQuit) {
    startEngine(playerBuiltin, playerStreaming);
    loadScene("FirstScene", firstScene(0));
    EXPECT_FALSE(engineInstance->application().quitRequested());
    BootProbe::quit(*Boot::Instance());
    EXPECT_TRUE(engineInstance->application().quitRequested());
}

TEST_F(BootSequence, ThePlayModeLineNamesAValueOutsideTheFourByItsNumber) {
    startEngine(playerBuiltin, playerStreaming);
    loadScene("FirstScene", firstScene(7));
    EXPECT_THAT(infoLinesStartingWith({"资源系统运行模式"}), ElementsAre("资源系统运行模式：7"));
}

// Loads queued in one frame start at the package's next update, highest priority first; probe loads at 101
// and 99 queued beside the hot-update scene's load pin its priority to 100.
TEST_F(BootSequence, TheHotUpdateSceneIsRequestedAtPriorityHundred) {
    start([](const fs::path& content) {
        testfiles::writeText(content / "Assets/Probe/above.txt", "a");
        testfiles::writeText(content / "Assets/Probe/below.txt", "b");
    });
    ASSERT_TRUE(runUntil([&] { return AssetManager::Instance()->AssetsReady || !errors().empty(); }));
    ASSERT_THAT(errors(), IsEmpty());
    ASSERT_FALSE(hotUpdateSceneLoaded()); // requested in this frame, started at the next update

    auto package = respkg::ResourceSystem::current().defaultPackage();
    std::vector<std::string> order;
    auto probe = [&](const char* location, int priority) {
        auto handle = package->loadAssetAsync(location, std::nullopt, priority);
        handle->onCompleted([&, priority] {
            order.push_back(std::to_string(priority) + (hotUpdateSceneLoaded() ? " after" : " before"));
        });
        return handle;
    };
    auto above = probe("Assets/Probe/above.txt", 101);
    auto below = probe("Assets/Probe/below.txt", 99);
    frame();
    EXPECT_THAT(order, ElementsAre("101 before", "99 after"));
    EXPECT_TRUE(hotUpdateSceneLoaded());
}

TEST_F(BootSequence, TheLogoCallsCheckUpdateOneFrameAfterItStarts) {
    start();
    EXPECT_FALSE(logged("CheckUpdate"));
    frame(); // the logo's first frame: its routine starts and waits one frame
    EXPECT_FALSE(logged("CheckUpdate"));
    frame();
    EXPECT_THAT(infoLinesStartingWith({"CheckUpdate", "UpDateManager LoadDone"}),
                ElementsAre("CheckUpdate", "UpDateManager LoadDone"));
}

TEST_F(BootSequence, EachLoadIsAwaitedBeforeTheNextStep) {
    start();
    // The first frame in which each mark was seen.
    std::map<std::string, int> seen;
    const auto mark = [&](const std::string& name, bool now, int frameNumber) {
        if (now && !seen.contains(name)) seen[name] = frameNumber;
    };
    bool windowSeen = false;
    for (int n = 0; n < 300 && !logged("热更代码加载完成") && errors().empty(); ++n) {
        frame();
        auto& scenes = engineInstance->scenes();
        const bool window = scenes.findComponent<PatchWindow>() != nullptr;
        windowSeen = windowSeen || window;
        mark("window gone", windowSeen && !window, n);
        mark("localization", scenes.findObject("Localization") != nullptr, n);
        const auto metadata = infoLinesStartingWith({"LoadMetadataForAOTAssembly:"});
        for (std::size_t i = 0; i < metadata.size(); ++i)
            mark("metadata " + std::to_string(i), true, n);
        mark("wait for code", logged("等待加载热更代码"), n);
        mark("code read", logged("热更代码读取完毕"), n);
    }
    ASSERT_THAT(errors(), IsEmpty()) << allLog();
    const std::vector<std::string> order = {"window gone", "localization", "metadata 0",
                                            "metadata 1",  "metadata 2",   "code read"};
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        ASSERT_TRUE(seen.contains(order[i]) && seen.contains(order[i + 1])) << order[i];
        EXPECT_LT(seen[order[i]], seen[order[i + 1]]) << order[i] << " before " << order[i + 1];
    }
    // The game-code load starts in the frame the last metadata asset was supplemented.
    EXPECT_EQ(seen["wait for code"], seen["metadata 2"]);
}

} // namespace
