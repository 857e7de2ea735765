/*
 * Exercises AssetManager against a real package served by a local test server, with the engine's
 * frame loop doing the stepping. The fixture builds version 1.0.0, downloads it and hands over an
 * AssetManager that has no default package yet, so a test calls SetDefaultPackage() before it
 * expects loads to work. Many checks rest on isDone() straight after a call, with no frame in
 * between: done means that the answer came from the cache or that the load failed to start, not
 * done means that a new load is under way.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Main/StartUp/AssetManager.h"
#include "Main/StartUp/PatchLogic/FsmNode/BundleStream.h"
#include "Main/StartUp/PatchLogic/FsmNode/FileStreamDecryption.h"
#include "Main/StartUp/PatchLogic/FsmNode/RemoteServices.h"
#include "tests/respkg/PackageFixture.h"

namespace {

using namespace testing_support;

// A downloaded host-mode package driven by the engine's frame loop, and a fresh AssetManager.
class AssetService : public PackageFixture {
protected:
    // The two halves are separate so that a derived fixture can stop after createPackage() and let
    // its test initialise the package later.
    void SetUp() override {
        createPackage();
        initializeAndDownload();
    }
    void createPackage() {
        // Set ahead of the base SetUp() and buildVersion(), so both run with the key that
        // BundleStream uses.
        key = BundleStream::KEY;
        PackageFixture::SetUp();
        // Ties the package system to the frame loop: one frameLoop().step() also runs
        // system->update(), so finish() has no need to call it.
        engineInstance->addFrameService([this] { system->update(); });
        manifest = buildVersion("1.0.0");
        package = system->createPackage("DefaultPackage");
    }
    // Leaves the package initialised, on the latest version and with its download finished, so
    // later loads find their bundles in the cache folder unless a test removes them.
    void initializeAndDownload() {
        auto init = package->initializeAsync(respkg::InitializeParameters::host(
            std::make_shared<FileStreamDecryption>(), nullptr,
            std::make_shared<RemoteServices>(server->baseUrl(), server->baseUrl())));
        ASSERT_TRUE(run(init).succeeded());
        updateToLatest(*package);
        auto downloader = package->createResourceDownloader(10, 0, 10);
        downloader->beginDownload();
        ASSERT_TRUE(run(downloader).succeeded());
    }
    template <class T>
    void finish(const engine::Task<T>& task) {
        // The bound makes a stuck load fail the test instead of hanging it: 2000 rounds with a
        // network wait of up to 1 ms add at most about 2 seconds of waiting to the frames
        // themselves.
        for (int i = 0; i < 2000 && !task.isDone(); ++i) {
            engineInstance->frameLoop().step();
            if (!task.isDone()) system->waitForNetwork(1);
        }
        ASSERT_TRUE(task.isDone());
    }
    // Passes on exactly what result() returns, a reference included. Callers that await a
    // temporary task therefore copy the answer into a variable, since the task is gone after the
    // statement.
    template <class T>
    decltype(auto) await(const engine::Task<T>& task) {
        finish(task);
        return task.result();
    }
    respkg::PackageManifest manifest;
    std::shared_ptr<respkg::ResourcePackage> package;
    AssetManager assets;
};

// The package exists but is not initialised yet, so every load it is asked to start raises an error.
class AssetServiceOnUninitializedPackage : public AssetService {
protected:
    // Leaves out initializeAndDownload(); the test calls it itself once it has seen the loads
    // fail.
    void SetUp() override { createPackage(); }
};

constexpr const char* hello = "Assets/Text/hello.txt";

TEST_F(AssetService, ACachedLocationIsAnsweredAtOnceWithTheSameHandle) {
    assets.SetDefaultPackage(package);
    auto first = assets.LoadAssetAsync<engine::TextResource>(hello);
    // A first load needs at least one frame, which sets it apart from the cached answers below.
    EXPECT_FALSE(first.isDone());
    EXPECT_EQ(await(first)->text(), "hello 1.0.0");
    auto second = assets.LoadAssetAsync<engine::TextResource>(hello);
    ASSERT_TRUE(second.isDone());
    EXPECT_EQ(second.result(), first.result());
    auto handle = assets.LoadAssetHandleAsync<engine::TextResource>(hello);
    ASSERT_TRUE(handle.isDone());
    EXPECT_EQ(handle.result()->assetObject(), first.result());
    // The cache goes by location and not by type: asking for a sprite finds the text's handle, so
    // the answer comes at once but is null instead of starting another load.
    auto asSprite = assets.LoadAssetAsync<engine::Sprite>(hello);
    ASSERT_TRUE(asSprite.isDone());
    EXPECT_EQ(asSprite.result(), nullptr);
}

TEST_F(AssetService, TwoLoadsInFlightMakeTwoHandlesAndTheLastOneIsCached) {
    assets.SetDefaultPackage(package);
    // Neither call finds a cache entry, because a handle is cached when its load ends and not when
    // it starts. Hence two loads and two handles.
    auto a = assets.LoadAssetHandleAsync<engine::TextResource>(hello);
    auto b = assets.LoadAssetHandleAsync<engine::TextResource>(hello);
    finish(a);
    finish(b);
    auto first = a.result();
    auto second = b.result();
    EXPECT_NE(first, second);
    auto cached = assets.LoadAssetHandleAsync<engine::TextResource>(hello);
    ASSERT_TRUE(cached.isDone());
    assets.UnloadAsset(hello);
    // Holds whichever load ended last. If second is cached, both sides are true, as first was not
    // released; if first is cached, both are false, as UnloadAsset() released it.
    EXPECT_EQ(first->isValid(), cached.result() != first);
    EXPECT_FALSE(cached.result()->isValid());
}

TEST_F(AssetService, TheLoadThatFinishesLastIsCachedWhicheverStartedFirst) {
    assets.SetDefaultPackage(package);
    // a's bundle has to be fetched again, slowly; b asks for the wrong kind and fails at once.
    const auto& bundle = *manifest.findBundle("assets_text");
    fs::remove(cacheFiles() / bundle.fileName);
    server->setFault("/" + bundle.fileName, {TestServer::FaultKind::Delay, 200, -1, 300});
    auto a = assets.LoadAssetHandleAsync<engine::TextResource>(hello);
    auto b = assets.LoadAssetHandleAsync<engine::Texture>(hello);
    finish(b);
    // Proves the order the test depends on: b, started later, has ended while a is still loading.
    // The cache must then go from b's failed handle to a's good one.
    ASSERT_FALSE(a.isDone());
    EXPECT_FALSE(b.result()->succeeded());
    finish(a);
    ASSERT_TRUE(a.result()->succeeded()) << a.result()->error();
    auto cached = assets.LoadAssetHandleAsync<engine::TextResource>(hello);
    ASSERT_TRUE(cached.isDone());
    EXPECT_EQ(cached.result(), a.result());
}

TEST_F(AssetService, FailedLoadsStayCachedUntilUnloaded) {
    assets.SetDefaultPackage(package);
    auto missing = assets.LoadAssetAsync<engine::TextResource>("Assets/Nope");
    EXPECT_EQ(await(missing), nullptr);
    auto again = assets.LoadAssetHandleAsync<engine::TextResource>("Assets/Nope");
    // The failed handle itself is cached, so a repeated request is answered at once with the same
    // failure and no new attempt.
    ASSERT_TRUE(again.isDone());
    EXPECT_FALSE(again.result()->succeeded());
    assets.UnloadAsset("Assets/Nope");
    // Unloading a location that was never loaded must do nothing.
    assets.UnloadAsset("Assets/NeverLoaded");
    auto reload = assets.LoadAssetAsync<engine::TextResource>("Assets/Nope");
    // Not being done shows that UnloadAsset() dropped the failed entry and that a new attempt has
    // begun.
    EXPECT_FALSE(reload.isDone());
    EXPECT_EQ(await(reload), nullptr);
}

TEST_F(AssetService, PreloadListAcrossClearAllPreloadAndASecondDefaultPackage) {
    assets.SetDefaultPackage(package);
    await(assets.LoadAssetAsync<engine::TextResource>(hello));
    // hello is already cached by an ordinary load, so this preload finishes at once and does not
    // list it; ClearAllPreload() then leaves the handle alone.
    auto cachedPreload = assets.PreloadAssetAsync<engine::TextResource>(hello);
    EXPECT_TRUE(cachedPreload.isDone());
    assets.ClearAllPreload();
    auto stillCached = assets.LoadAssetHandleAsync<engine::TextResource>(hello);
    ASSERT_TRUE(stillCached.isDone());
    EXPECT_TRUE(stillCached.result()->isValid()) << "an already cached location is not listed";

    const std::string notes = "Assets/Text/notes.txt";
    await(assets.PreloadAssetAsync<engine::TextResource>(notes));
    assets.ClearAllPreload();
    // This is an ordinary load, yet the next ClearAllPreload() releases it: the location is still
    // listed from the preload above, and the list names locations, not handles.
    auto reloaded = await(assets.LoadAssetHandleAsync<engine::TextResource>(notes));
    assets.ClearAllPreload();
    EXPECT_FALSE(reloaded->isValid()) << "the list is kept and releases what is cached under it now";

    await(assets.PreloadAssetAsync<engine::TextResource>(notes));
    auto preloaded = assets.LoadAssetHandleAsync<engine::TextResource>(notes).result();
    // Setting a default package, even the same one, ends the earlier listing, so the
    // ClearAllPreload() that follows no longer touches the preloaded handle.
    assets.SetDefaultPackage(package);
    assets.ClearAllPreload();
    EXPECT_TRUE(preloaded->isValid());
}

// The preload list is static, so this runs in a fresh process that has never set a default package.
TEST_F(AssetService, BeforeAnyDefaultPackageClearAllPreloadDoesNothingAndPreloadFails) {
    // The threadsafe style starts the test binary again for this test alone. A plain fork would
    // inherit the static preload list as earlier tests left it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            AssetManager fresh;
            fresh.ClearAllPreload();
            auto preload = fresh.PreloadAssetAsync<engine::TextResource>(hello);
            bool failed = false;
            try {
                // The failure is stored in the task and raised here, not by the preload call.
                // Another exception type would escape the block and fail the death test.
                preload.result();
            } catch (const engine::Error&) {
                failed = true;
            }
            fresh.ClearAllPreload();
            const bool loadedNothing = package->loadedBundleCount() == 0;
            // This process set up a folder of its own and ends without its fixture's tear-down.
            std::error_code ignored;
            fs::remove_all(root, ignored);
            std::_Exit(preload.isDone() && failed && loadedNothing ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(AssetServiceOnUninitializedPackage, ALoadThatCannotStartFailsCachesNothingAndKeepsItsListing) {
    assets.SetDefaultPackage(package);
    // The load fails inside the call, so the task is done without a frame and carries the error,
    // while the location has already been listed.
    auto preload = assets.PreloadAssetAsync<engine::TextResource>(hello);
    ASSERT_TRUE(preload.isDone());
    EXPECT_THROW(preload.result(), engine::Error);
    auto load = assets.LoadAssetHandleAsync<engine::TextResource>(hello);
    ASSERT_TRUE(load.isDone());
    EXPECT_THROW(load.result(), engine::Error);

    // The same location is asked for again once the package works, which tells a cached failure
    // from none: a cached one would be answered at once.
    initializeAndDownload();
    auto loaded = assets.LoadAssetHandleAsync<engine::TextResource>(hello);
    EXPECT_FALSE(loaded.isDone()) << "the failed loads cached nothing";
    auto handle = await(loaded);
    ASSERT_TRUE(handle->isValid());
    assets.ClearAllPreload();
    EXPECT_FALSE(handle->isValid()) << "the failed preload left its location listed";
}

TEST_F(AssetService, EverythingBeforeSetDefaultPackageFails) {
    // The fixture's package is ready, but this manager was never given it. Calls that return a
    // task report the error through result(); LoadSceneAsync() and UnloadUnusedAssets() return no
    // task and throw directly.
    AssetManager fresh;
    auto load = fresh.LoadAssetAsync<engine::TextResource>(hello);
    ASSERT_TRUE(load.isDone());
    EXPECT_THROW(load.result(), engine::Error);
    EXPECT_THROW(fresh.LoadSceneAsync("Assets/Scenes/Start"), engine::Error);
    EXPECT_THROW(fresh.UnloadUnusedAssets(), engine::Error);
    auto sub = fresh.LoadSubAssetsAsync("Assets/UI/Icons", "star");
    ASSERT_TRUE(sub.isDone());
    EXPECT_THROW(sub.result(), engine::Error);
    EXPECT_FALSE(fresh.AssetsReady);
}

// Asks whether the call compiles, without running it. The limit on T has to be part of
// LoadAssetAsync's declaration to be seen here; an error inside its body would not make the
// concept false.
template <class T>
concept Loadable = requires(AssetManager& assets) {
    assets.LoadAssetAsync<T>(std::string());
};
static_assert(Loadable<engine::SceneObject> && Loadable<engine::TextResource> && Loadable<engine::Asset>);
static_assert(!Loadable<engine::Component>, "only asset types and the scene-object type load");

TEST_F(AssetService, SceneObjectLoadsAnswerTheTemplate) {
    assets.SetDefaultPackage(package);
    constexpr const char* box = "Assets/Prefabs/Box";
    // A request for SceneObject is answered with an ObjectTemplate, so the type asked for and the
    // type received differ here. The ObjectTemplate request below gets the same pointer from the
    // cache.
    std::shared_ptr<engine::ObjectTemplate> loaded = await(assets.LoadAssetAsync<engine::SceneObject>(box));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->tree.at("name"), "Box");
    auto asTemplate = assets.LoadAssetAsync<engine::ObjectTemplate>(box);
    ASSERT_TRUE(asTemplate.isDone());
    EXPECT_EQ(asTemplate.result(), loaded);
    auto instance = assets.LoadTemplateAndInstantiateAsync(box);
    ASSERT_TRUE(instance.isDone()) << "the template is answered from the same cache entry";
    ASSERT_TRUE(instance.result());
    EXPECT_EQ(instance.result()->name(), "Box");
    EXPECT_EQ(await(assets.LoadAssetAsync<engine::SceneObject>(hello)), nullptr) << "a text is no template";
}

TEST_F(AssetService, TheReleasingInstantiationLetsTheBundleGoAndTheInstanceLiveOn) {
    assets.SetDefaultPackage(package);
    auto instance = await(assets.LoadTemplateAndInstantiateReleaseAsync("Assets/Prefabs/Box"));
    ASSERT_TRUE(instance);
    // The task has released its handle, but the bundle stays loaded until UnloadUnusedAssets()
    // runs: the count goes from 1 to 0 there, not at the release.
    EXPECT_EQ(package->loadedBundleCount(), 1u);
    assets.UnloadUnusedAssets();
    EXPECT_EQ(package->loadedBundleCount(), 0u);
    ASSERT_TRUE(instance);
    EXPECT_EQ(instance->name(), "Box");
    EXPECT_EQ(engineInstance->scenes().findObject("Box"), instance.get());

    // The counterpart without release: the handle stays in the manager's cache, so the same
    // clean-up leaves the count at 1.
    await(assets.LoadTemplateAndInstantiateAsync("Assets/Prefabs/Box"));
    assets.UnloadUnusedAssets();
    EXPECT_EQ(package->loadedBundleCount(), 1u) << "the cached template keeps its bundle";
}

// The content holds a template whose component type the engine does not know, so instantiation fails.
class AssetServiceWithBrokenTemplate : public AssetService {
protected:
    void SetUp() override {
        // Has to be assigned before the base SetUp(), which builds the package content and would
        // otherwise leave the broken template out.
        extraContent = [](const fs::path& content) {
            writeText(content / "Assets/Prefabs/Broken.template.json",
                      R"({"name": "Broken", "components": [{"type": "NoSuchComponent"}]})");
        };
        AssetService::SetUp();
    }
};

TEST_F(AssetServiceWithBrokenTemplate, AFailedReleasingInstantiationReleasesItsHandleAndRaises) {
    assets.SetDefaultPackage(package);
    auto task = assets.LoadTemplateAndInstantiateReleaseAsync("Assets/Prefabs/Broken");
    finish(task);
    // The template itself loads; instantiating it fails on the unknown component type. The handle
    // must be released on this path too, or the count below would stay at 1.
    EXPECT_THROW(task.result(), engine::Error);
    assets.UnloadUnusedAssets();
    EXPECT_EQ(package->loadedBundleCount(), 0u) << "the failed instantiation kept its bundle loaded";
}

TEST_F(AssetService, TemplatesSpritesAndScenes) {
    assets.SetDefaultPackage(package);
    auto one = await(assets.LoadTemplateAndInstantiateAsync("Assets/Prefabs/Box"));
    auto two = assets.LoadTemplateAndInstantiateAsync("Assets/Prefabs/Box");
    ASSERT_TRUE(two.isDone()) << "the template handle is cached";
    ASSERT_TRUE(one && two.result());
    // One cached template gives a new object per call, so the two instances must differ.
    EXPECT_NE(one.get(), two.result().get());

    auto released = await(assets.LoadTemplateAndInstantiateReleaseAsync("Assets/Prefabs/Box"));
    ASSERT_TRUE(released);
    EXPECT_EQ(released->name(), "Box");
    EXPECT_EQ(await(assets.LoadTemplateAndInstantiateAsync("Assets/Nope")), nullptr);

    EXPECT_NE(await(assets.LoadSubAssetsAsync("Assets/UI/Icons", "star")), nullptr);
    // The sheet loads but has no "moon", so the answer is null and not an error, as for the
    // missing template above.
    EXPECT_EQ(await(assets.LoadSubAssetsAsync("Assets/UI/Icons", "moon")), nullptr);
    auto sheet = await(assets.LoadSubAssetsHandleAsync("Assets/UI/Icons"));
    EXPECT_NE(sheet->getSubAssetObject<engine::Sprite>("star"), nullptr);

    auto scene = assets.LoadSceneAsync("Assets/Scenes/Start");
    EXPECT_FALSE(scene->isDone());
    // The scene call returns a handle and not a task, so finish() cannot be used and the same
    // bounded loop is written out.
    for (int i = 0; i < 2000 && !scene->isDone(); ++i) {
        engineInstance->frameLoop().step();
        system->waitForNetwork(1);
    }
    EXPECT_TRUE(scene->succeeded()) << scene->error();
    // Finding an object of the scene shows that it reached the engine, beyond the handle reporting
    // success.
    EXPECT_NE(engineInstance->scenes().findObject("Root"), nullptr);
}

} // namespace
