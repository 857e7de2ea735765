// Test setup of the update flow and its window: an engine with the built-in "PatchWindow" template and the
// start-up layer's components, the message bus, the package system as a frame service, a loopback server
// that serves the package under the flow's folder address, and a record of every flow message.
#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Main/EventDefine/PatchEventDefine.h"
#include "Main/EventDefine/UserEventDefine.h"
#include "Main/MainComponents.h"
#include "Main/StartUp/Boot.h"
#include "Main/StartUp/PatchLogic/FsmNode/BundleStream.h"
#include "Main/StartUp/PatchLogic/PatchOperation.h"
#include "Main/Support/TemplatePaths.h"
#include "platform/engine/Button.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Destroy.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Instantiate.h"
#include "platform/engine/Log.h"
#include "platform/engine/TextLabel.h"
#include "platform/respkg/ResourceSystem.h"
#include "tests/respkg/PackageFixture.h"
#include "tests/respkg/TestServer.h"
#include "tools/content_builder/ContentBuilder.h"

namespace updatetest {

namespace fs = std::filesystem;
using testing_support::TestServer;

inline constexpr const char* appVersion = "1.0.3";
inline const std::string androidFolder = "/CDN/Quellhaven/Android/1.0.3";

// Every flow message as one line of text, in delivery order.
class MessageRecord {
public:
    void listen() {
        using P = PatchEventDefine;
        using U = UserEventDefine;
        on<P::InitializeFailed>([](auto&) { return std::string("InitializeFailed"); });
        on<P::PatchStatesChange>([](auto& m) { return "PatchStatesChange:" + m.Tips; });
        on<P::FoundUpdateFiles>([](auto& m) {
            return "FoundUpdateFiles:" + std::to_string(m.TotalCount) + "/" +
                   std::to_string(m.TotalSizeBytes) + "/" + m.Version;
        });
        on<P::DownloadProgressUpdate>([](auto& m) {
            return "DownloadProgressUpdate:" + std::to_string(m.TotalDownloadCount) + "/" +
                   std::to_string(m.CurrentDownloadCount) + "/" + std::to_string(m.TotalDownloadSizeBytes) +
                   "/" + std::to_string(m.CurrentDownloadSizeBytes);
        });
        on<P::PackageVersionUpdateFailed>([](auto&) { return std::string("PackageVersionUpdateFailed"); });
        on<P::PatchManifestUpdateFailed>([](auto&) { return std::string("PatchManifestUpdateFailed"); });
        on<P::WebFileDownloadFailed>([this](auto& m) {
            lastDownloadError = m.Error;
            return "WebFileDownloadFailed:" + m.FileName;
        });
        on<U::UserTryInitialize>([](auto&) { return std::string("UserTryInitialize"); });
        on<U::UserBeginDownloadWebFiles>([](auto&) { return std::string("UserBeginDownloadWebFiles"); });
        on<U::UserTryUpdatePackageVersion>([](auto&) { return std::string("UserTryUpdatePackageVersion"); });
        on<U::UserTryUpdatePatchManifest>([](auto&) { return std::string("UserTryUpdatePatchManifest"); });
        on<U::UserTryDownloadWebFiles>([](auto&) { return std::string("UserTryDownloadWebFiles"); });
    }
    // The entries that start with `prefix`.
    std::vector<std::string> starting(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& e : entries)
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }
    bool has(const std::string& entry) const {
        return std::find(entries.begin(), entries.end(), entry) != entries.end();
    }

    std::vector<std::string> entries;
    std::string lastDownloadError;
    engine::ListenerGroup group;

private:
    template <class M, class F>
    void on(F describe) {
        group.addListener<M>([this, describe](const engine::Message& message) {
            entries.push_back(describe(static_cast<const M&>(message)));
        });
    }
};

// An engine with the built-in window template and the start-up layer's components; no package system.
class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root = testing_support::makeTempDir();
        fs::create_directories(root / "builtin");
        fs::copy_file(fs::path(QH_BUILTIN_DIR) / "PatchWindow.template.json",
                      root / "builtin" / "PatchWindow.template.json");
        startEngine(engine::RuntimePlatform::Android);
    }
    void TearDown() override {
        stopEngine();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    virtual void startEngine(engine::RuntimePlatform platform) {
        engine::EngineSettings settings;
        settings.builtinRoot = root / "builtin";
        settings.streamingAssetsRoot = root / "streaming";
        settings.dataRoot = root / "data";
        settings.platform = platform;
        settings.clock = clock;
        capture = std::make_unique<engine::ScopedLogSink>(log);
        Boot::ResetForNewEngine();
        engineInstance = std::make_unique<engine::Engine>(settings);
        registerMainComponents(engineInstance->components());
        engineInstance->messageBus().initialize();
    }
    virtual void stopEngine() {
        messages.group.removeAllListeners();
        engineInstance.reset();
        capture.reset();
    }

    engine::SceneObject& openWindow() {
        auto windowTemplate =
            engineInstance->builtins().load<engine::ObjectTemplate>(std::string(PatchWindowPaths::Template));
        EXPECT_TRUE(windowTemplate);
        window = engine::instantiate(*windowTemplate);
        return *window;
    }

    // The window's boxes that are on screen, back to front.
    std::vector<engine::SceneObject*> shownBoxes() const {
        std::vector<engine::SceneObject*> out;
        for (engine::SceneObject* box : allBoxes())
            if (box->activeSelf()) out.push_back(box);
        return out;
    }
    // Every box clone (shown or hidden), in sibling order; the template box is not among them.
    std::vector<engine::SceneObject*> allBoxes() const {
        std::vector<engine::SceneObject*> out;
        engine::SceneObject* ui = window->find(PatchWindowPaths::Content);
        engine::SceneObject* templateBox = window->find(PatchWindowPaths::MessageBox);
        for (std::size_t i = 0; i < ui->childCount(); ++i) {
            engine::SceneObject& child = ui->child(i);
            if (&child != templateBox && child.find(PatchWindowPaths::BoxOk)) out.push_back(&child);
        }
        return out;
    }
    static std::string boxText(const engine::SceneObject* box) {
        return box->getComponentInChild<engine::TextLabel>(PatchWindowPaths::BoxText)->text;
    }
    static bool pressOk(engine::SceneObject* box) {
        return box->getComponentInChild<engine::Button>(PatchWindowPaths::BoxOk)->press();
    }
    std::string tips() const {
        return window->getComponentInChild<engine::TextLabel>(PatchWindowPaths::Tips)->text;
    }
    float slider() const {
        return window->getComponentInChild<engine::Slider>(PatchWindowPaths::Slider)->value;
    }

    fs::path root;
    std::shared_ptr<engine::ManualClock> clock = std::make_shared<engine::ManualClock>();
    engine::CapturingLogSink log;
    std::unique_ptr<engine::ScopedLogSink> capture;
    std::unique_ptr<engine::Engine> engineInstance;
    engine::Handle<engine::SceneObject> window;
    MessageRecord messages;
};

// The window fixture plus the package system, a loopback server and built content.
class FlowFixture : public WindowFixture {
protected:
    void SetUp() override {
        server = std::make_unique<TestServer>();
        WindowFixture::SetUp();
        server->setRoot(root / "server");
    }
    void TearDown() override {
        WindowFixture::TearDown();
        server.reset();
    }
    void startEngine(engine::RuntimePlatform platform) override {
        WindowFixture::startEngine(platform);
        respkg::ResourceSystem::initialize();
    }
    void stopEngine() override {
        // Let requests in flight finish, so that no step stays suspended on them; timed waits do not end
        // here and are released with the engine.
        for (int i = 0; i < 20; ++i) {
            engineInstance->frameLoop().step();
            respkg::ResourceSystem::current().waitForNetwork(2);
        }
        operation.reset();
        respkg::ResourceSystem::destroy();
        WindowFixture::stopEngine();
    }
    // A new launch on the same disk: a fresh engine, package system and window.
    void relaunch() {
        stopEngine();
        startEngine(engine::RuntimePlatform::Android);
    }

    // Builds `version` with one bundle per folder "Assets/F<i>", the i-th holding sizes[i] bytes; the
    // bundles of "Assets/F0" are scrambled with the bundle stream's key.
    respkg::PackageManifest buildVersion(const std::string& version, const std::vector<std::size_t>& sizes) {
        const fs::path content = root / ("content-" + version);
        for (std::size_t i = 0; i < sizes.size(); ++i)
            testing_support::writeText(content / ("Assets/F" + std::to_string(i)) / "data.txt",
                                       std::string(sizes[i], static_cast<char>('a' + i % 26)) + version);
        contentbuilder::BuildOptions options;
        options.contentRoot = content;
        options.version = version;
        options.outputDir = root / "server" / androidFolder.substr(1);
        options.encryptPrefixes = {"Assets/F0"};
        options.key = BundleStream::KEY;
        options.streamingAssetsRoot = root / "streaming";
        options.buildPipeline = "BuiltinBuildPipeline";
        manifest = contentbuilder::build(options);
        return manifest;
    }
    std::string bundlePath(std::size_t index) const {
        return androidFolder + "/" + manifest.bundles.at(index).fileName;
    }
    std::int64_t totalBytes() const {
        std::int64_t sum = 0;
        for (const auto& b : manifest.bundles)
            sum += static_cast<std::int64_t>(b.fileSize);
        return sum;
    }
    fs::path cacheFiles() const { return root / "data" / "DefaultPackage" / "Files"; }

    // Opens the window, makes the flow with the loopback server's address and starts it.
    void startFlow(respkg::PlayMode mode = respkg::PlayMode::HostPlayMode,
                   std::string buildPipeline = "BuiltinBuildPipeline", const char* baseAddress = nullptr) {
        openWindow();
        const std::string base = baseAddress ? baseAddress : server->baseUrl();
        operation = std::make_shared<PatchOperation>("DefaultPackage", std::move(buildPipeline), mode,
                                                     HostServerSettings{base, appVersion});
        messages
            .listen(); // after the flow's own listeners, so user messages are recorded before their effect
        respkg::ResourceSystem::current().startOperation(operation);
    }

    // One frame, a tenth of a second later, then a short wait for the network.
    void frame() {
        clock->advance(0.1);
        engineInstance->frameLoop().step();
        respkg::ResourceSystem::current().waitForNetwork(2);
    }
    // Runs frames until `condition` holds; false when it never did.
    bool runUntil(const std::function<bool()>& condition, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (condition()) return true;
            frame();
        }
        return condition();
    }
    bool runUntilMessage(const std::string& entry) {
        return runUntil([&] { return messages.has(entry); });
    }
    std::size_t countOf(const std::string& entry) const {
        return static_cast<std::size_t>(std::count(messages.entries.begin(), messages.entries.end(), entry));
    }

    std::unique_ptr<TestServer> server;
    respkg::PackageManifest manifest;
    std::shared_ptr<PatchOperation> operation;
};

} // namespace updatetest
