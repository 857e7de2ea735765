/*
 * Loads built content through resource packages in host, web, offline and editor simulation mode
 * and checks what the handles give back, then covers scenes, bundle release, package lookup and
 * caller-defined operations. A load returns a handle that finishes while the fixture's run updates
 * the system, so results are read after run. The manifest supplies bundle file names, with which
 * tests ask the server how often a file was requested or look into the cache folder. A package has
 * to be initialised before it can load.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/respkg/GameOperation.h"
#include "tests/respkg/PackageFixture.h"

namespace {

using namespace testing_support;

class PackageLoads : public PackageFixture {
protected:
};

TEST_F(PackageLoads, AssetsOfEveryKindLoadThroughHandles) {
    auto package = downloadedPackage();
    auto text = package->loadAssetAsync("Assets/Text/hello.txt", engine::AssetKind::Text);
    // The location leaves out the ".record.json" ending of the file on disk, while text files are
    // addressed by their full name. Passing nullopt leaves the asset kind open.
    auto record = package->loadAssetAsync("Assets/Config/Game.asset", std::nullopt);
    auto code = package->loadAssetAsync("Assets/Codes/HotUpdate.dll.bytes", std::nullopt);
    // Even with all files in the cache, a handle is not done before the system is updated.
    EXPECT_FALSE(text->isDone());
    ASSERT_TRUE(run(text).succeeded()) << text->error();
    EXPECT_EQ(text->assetObjectAs<engine::TextResource>()->text(), "hello 1.0.0");
    ASSERT_TRUE(run(record).succeeded()) << record->error();
    EXPECT_EQ(record->assetObjectAs<TestRecord>()->value, 7);
    ASSERT_TRUE(run(code).succeeded()) << code->error();
    // writeContent stores 3000 letters followed by the version, so "1.0.0" gives 3000 + 5 = 3005
    // bytes.
    EXPECT_EQ(code->assetObjectAs<engine::TextResource>()->bytes.size(), 3005u);

    auto sheet = package->loadSubAssetsAsync("Assets/UI/Icons");
    ASSERT_TRUE(run(sheet).succeeded()) << sheet->error();
    EXPECT_NE(sheet->getSubAssetObject<engine::Sprite>("star"), nullptr);
    // The sheet defines just "star"; an unknown sprite name gives null although the handle itself
    // succeeded.
    EXPECT_EQ(sheet->getSubAssetObject<engine::Sprite>("moon"), nullptr);

    auto prefab = package->loadAssetAsync("Assets/Prefabs/Box", engine::AssetKind::Template);
    ASSERT_TRUE(run(prefab).succeeded()) << prefab->error();
    auto instance = prefab->instantiateSync();
    ASSERT_TRUE(instance);
    EXPECT_EQ(instance->name(), "Box");
    // Instantiating a text asset gives an empty result, even though its handle loaded
    // successfully.
    EXPECT_FALSE(text->instantiateSync());
}

TEST_F(PackageLoads, UnknownLocationsAndWrongKindsGiveFailedHandles) {
    auto package = downloadedPackage();
    std::shared_ptr<respkg::AssetHandle> unknown;
    // An unknown location has to be reported through the handle, not by an exception. The handle
    // is declared outside because the macro runs its statement in a scope of its own.
    ASSERT_NO_THROW(unknown = package->loadAssetAsync("Assets/Nope", std::nullopt));
    EXPECT_FALSE(run(unknown).succeeded());
    EXPECT_THAT(unknown->error(), testing::HasSubstr("Assets/Nope"));
    EXPECT_EQ(unknown->assetObject(), nullptr);
    // The location exists but holds text, so it is the requested kind that makes this handle fail.
    auto wrongKind = package->loadAssetAsync("Assets/Text/hello.txt", engine::AssetKind::Scene);
    EXPECT_FALSE(run(wrongKind).succeeded());
    EXPECT_EQ(wrongKind->assetObject(), nullptr);
    auto notASheet = package->loadSubAssetsAsync("Assets/Text/hello.txt");
    EXPECT_FALSE(run(notASheet).succeeded());
}

TEST_F(PackageLoads, ReleasedHandlesLetUnloadUnusedAssetsDropTheirBundles) {
    auto package = downloadedPackage();
    auto a = package->loadAssetAsync("Assets/Text/hello.txt", std::nullopt);
    auto b = package->loadAssetAsync("Assets/Text/notes.txt", std::nullopt);
    run(a);
    run(b);
    // Both text files are in the one bundle "assets_text", so two loaded assets count as one
    // bundle.
    EXPECT_EQ(package->loadedBundleCount(), 1u);
    a->release();
    EXPECT_EQ(a->assetObject(), nullptr);
    package->unloadUnusedAssets();
    // Releasing `a` cleared its own object at once, but `b` still uses the shared bundle, so
    // unloading has to keep it.
    EXPECT_EQ(package->loadedBundleCount(), 1u);
    b->release();
    // The repeated release checks that a handle can be let go twice without harm; after it no
    // handle uses the bundle and the count falls to 0.
    b->release();
    package->unloadUnusedAssets();
    EXPECT_EQ(package->loadedBundleCount(), 0u);
}

TEST_F(PackageLoads, ScenesActivateInSingleModeAndSuspendedOnesWait) {
    auto package = downloadedPackage();
    // The `true` asks for a suspended load, which must not finish until unSuspend is called.
    auto suspended = package->loadSceneAsync("Assets/Scenes/Start", respkg::LoadSceneMode::Single, true, 0);
    // A plain loop instead of run, because run would record a failure for an operation that is
    // meant to stay unfinished. The fifty rounds give the load time to get as far as it can.
    for (int i = 0; i < 50; ++i) {
        system->update();
        system->waitForNetwork(1);
    }
    EXPECT_FALSE(suspended->isDone());
    // "Root" is the object in the Start scene, so its absence shows that a suspended scene has not
    // been activated.
    EXPECT_EQ(engineInstance->scenes().findObject("Root"), nullptr);
    suspended->unSuspend();
    ASSERT_TRUE(run(suspended).succeeded()) << suspended->error();
    EXPECT_NE(engineInstance->scenes().findObject("Root"), nullptr);
    auto scene = package->loadSceneAsync("Assets/Scenes/Start");
    EXPECT_FALSE(scene->isDone());
    EXPECT_TRUE(run(scene).succeeded());
}

TEST_F(PackageLoads, TheSceneLoadListenerHearsEachSceneLoadOnceAsItEnds) {
    auto package = downloadedPackage();
    std::vector<std::string> heard;
    // The lambda holds `heard` by reference, so both scene loads are run to their end while the
    // vector is still alive.
    system->setSceneLoadListener([&](const respkg::SceneHandle& load) {
        heard.push_back(load.location() + (load.status() == engine::OperationStatus::Succeeded
                                               ? " loaded"
                                               : " failed: " + load.error()));
    });
    auto missing = package->loadSceneAsync("Assets/Scenes/Missing");
    auto scene = package->loadSceneAsync("Assets/Scenes/Start");
    auto text = package->loadAssetAsync("Assets/Text/hello.txt", std::nullopt); // not a scene: not heard
    ASSERT_TRUE(run(scene).succeeded()) << scene->error();
    run(missing);
    run(text);
    // These further updates would bring out a second report of a load that has already ended; the
    // count of 2 below rules that out.
    for (int i = 0; i < 5; ++i)
        system->update();
    ASSERT_EQ(heard.size(), 2U) << testing::PrintToString(heard);
    EXPECT_EQ(heard[1], "Assets/Scenes/Start loaded");
    // The failed load was requested first and is also heard first. The expected text uses the
    // handle's own error, so the test does not depend on its wording.
    EXPECT_EQ(heard[0], "Assets/Scenes/Missing failed: " + missing->error());
    EXPECT_TRUE(missing->isDone() && missing->status() == engine::OperationStatus::Failed);
}

TEST_F(PackageLoads, HostModeLoadsFromTheCacheWithoutTheServerAfterARestart) {
    auto package = downloadedPackage();
    package.reset();
    // The data folder outlives the old system, and the server keeps running with its request
    // counts, so the counts below cover the time before and after the restart.
    startSystem();
    auto again = hostPackage();
    // There is no updateToLatest after the restart: initialising alone has to bring back the
    // version stored earlier.
    EXPECT_EQ(again->packageVersion(), "1.0.0");
    auto text = again->loadAssetAsync("Assets/Text/hello.txt", std::nullopt);
    ASSERT_TRUE(run(text).succeeded()) << text->error();
    // The single request is the first download; a load that went back to the server would make it
    // 2.
    EXPECT_EQ(server->requestsFor("/" + manifest.findBundle("assets_text")->fileName), 1)
        << "served from the cache";
    EXPECT_EQ(server->requestsFor("/DefaultPackage_1.0.0.json"), 1);
    EXPECT_NO_THROW(again->verifyAssetFile("Assets/Codes/HotUpdate.dll.bytes"));
    const auto& code = *again->manifest()->findBundle("assets_codes");
    // The replacement has exactly the recorded size, so a size comparison would not notice it and
    // the check has to look at the content.
    writeText(cacheFiles() / code.fileName, std::string(code.fileSize, 'z'));
    EXPECT_THROW(again->verifyAssetFile("Assets/Codes/HotUpdate.dll.bytes"), engine::Error);
    // Besides throwing, a failed verification removes the damaged file from the cache.
    EXPECT_FALSE(fs::exists(cacheFiles() / code.fileName));
}

TEST_F(PackageLoads, BuiltinFilesAreNeitherDownloadedNorCounted) {
    manifest = buildVersion("1.0.0", {"Assets/Text"});
    auto query = std::make_shared<SetQuery>();
    // The query knows files by their built names, so the set can be filled only after the build.
    query->names.insert(manifest.findBundle("assets_text")->fileName);
    auto package = hostPackage(query);
    EXPECT_EQ(package->packageVersion(), "1.0.0") << "the built-in manifest is the first one";
    auto downloader = package->createResourceDownloader(10, 0);
    // All bundles but the text bundle remain to be downloaded, hence the count minus one.
    EXPECT_EQ(downloader->totalDownloadCount(), static_cast<int>(manifest.bundles.size()) - 1);
    auto text = package->loadAssetAsync("Assets/Text/hello.txt", std::nullopt);
    ASSERT_TRUE(run(text).succeeded()) << text->error();
    EXPECT_EQ(server->requestsFor("/" + manifest.findBundle("assets_text")->fileName), 0);
}

TEST_F(PackageLoads, WebModeFetchesBundlesOnDemandIntoTheCache) {
    manifest = buildVersion("1.0.0");
    auto package = system->createPackage("DefaultPackage");
    auto init = package->initializeAsync(
        respkg::InitializeParameters::web(std::make_shared<XorDecryption>(testKey), nullptr,
                                          std::make_shared<FolderRemote>(server->baseUrl())));
    ASSERT_TRUE(run(init).succeeded());
    // Unlike the host package with built-in files, a web package has no manifest after
    // initialising; updateToLatest brings it.
    EXPECT_EQ(package->manifest(), nullptr);
    updateToLatest(*package);
    // No downloader runs in this test, so it is the load itself that fetches the bundle and leaves
    // it in the cache.
    auto code = package->loadAssetAsync("Assets/Codes/HotUpdate.dll.bytes", engine::AssetKind::Text);
    ASSERT_TRUE(run(code).succeeded()) << code->error();
    EXPECT_TRUE(fs::exists(cacheFiles() / manifest.findBundle("assets_codes")->fileName));

    // Only the code bundle has been fetched so far. The text bundle is not cached yet, so its load
    // has to go to the server and meet the fault.
    server->setFault("/" + manifest.findBundle("assets_text")->fileName, {TestServer::FaultKind::WrongBytes});
    auto text = package->loadAssetAsync("Assets/Text/hello.txt", std::nullopt);
    EXPECT_FALSE(run(text).succeeded());
    EXPECT_THAT(text->error(), testing::HasSubstr("CRC mismatch"));
}

TEST_F(PackageLoads, AFailedInitialisationStartsAfreshAndOfflineAndSimulationWork) {
    // The prefix "Assets" covers all the sample content, so an offline package finds every bundle
    // among the built-in files.
    manifest = buildVersion("1.0.0", {"Assets"});
    auto package = system->createPackage("DefaultPackage");
    auto failed = package->initializeAsync(respkg::InitializeParameters::web(nullptr, nullptr, nullptr));
    EXPECT_FALSE(run(failed).succeeded());
    EXPECT_THAT(failed->error(), testing::HasSubstr("remote services"));
    // The same package object is initialised again: a failed attempt must not block the next one,
    // whereas after a success the further attempt below has to fail.
    auto offline = package->initializeAsync(
        respkg::InitializeParameters::offline(std::make_shared<XorDecryption>(testKey)));
    ASSERT_TRUE(run(offline).succeeded()) << offline->error();
    auto code = package->loadAssetAsync("Assets/Codes/HotUpdate.dll.bytes", std::nullopt);
    ASSERT_TRUE(run(code).succeeded()) << code->error();
    EXPECT_EQ(package->createResourceDownloader(10, 3)->totalDownloadCount(), 0);
    auto second = package->initializeAsync(respkg::InitializeParameters::offline(nullptr));
    EXPECT_FALSE(run(second).succeeded());

    auto simulated = system->createPackage("Other");
    // The manifest path belongs to "DefaultPackage" while the package is named "Other", and this
    // mismatch has to make initialisation fail.
    auto bad = simulated->initializeAsync(
        respkg::InitializeParameters::editorSimulate(respkg::SimulatedBuild::manifestPath(
            root / "streaming/SimulatedBuilds", "BuiltinBuildPipeline", "DefaultPackage")));
    EXPECT_FALSE(run(bad).succeeded()) << "a simulated build of another package";
    auto sim = system->createPackage("Sim");
    std::error_code ignored;
    // Requires only that the operation ends when the manifest file does not exist; whether it
    // succeeded is not checked.
    ASSERT_TRUE(run(sim->initializeAsync(respkg::InitializeParameters::editorSimulate(root / "nowhere.json")))
                    .isDone());
    (void)ignored;
}

TEST_F(PackageLoads, EditorSimulationReadsTheContentFolder) {
    buildVersion("1.0.0");
    auto package = system->createPackage("DefaultPackage");
    auto init = package->initializeAsync(
        respkg::InitializeParameters::editorSimulate(respkg::SimulatedBuild::manifestPath(
            root / "streaming/SimulatedBuilds", "BuiltinBuildPipeline", "DefaultPackage")));
    ASSERT_TRUE(run(init).succeeded()) << init->error();
    auto text = package->loadAssetAsync("Assets/Text/hello.txt", std::nullopt);
    ASSERT_TRUE(run(text).succeeded()) << text->error();
    EXPECT_EQ(text->assetObjectAs<engine::TextResource>()->text(), "hello 1.0.0");
    auto version = package->requestPackageVersionAsync();
    EXPECT_TRUE(run(version).succeeded());
    // Simulation reports this fixed word as its version, although the content was built as 1.0.0.
    EXPECT_EQ(version->packageVersion(), "Simulate");
}

// Records the order in which its hooks are called, so a test can compare the whole sequence with
// an expected list.
class CountingOperation : public respkg::GameOperation {
public:
    std::vector<std::string> calls;
    int updatesUntilDone = 3;

protected:
    void OnStart() override { calls.push_back("start"); }
    void OnUpdate() override {
        calls.push_back("update");
        // With the default 3 the counter goes 2, 1, 0 and the third update succeeds. The start
        // value has to be at least 1: from 0 the first step gives -1 and passes the check by.
        if (--updatesUntilDone == 0) succeed();
    }
    void OnAbort() override { calls.push_back("abort"); }
};

// The system goes before it ran their first step: the operations (which that step holds) go with it.
TEST_F(PackageLoads, OperationsWaitingForTheirFirstStepGoWithTheSystem) {
    auto package = system->createPackage("DefaultPackage");
    const auto offline = [] {
        return respkg::InitializeParameters::offline(std::make_shared<XorDecryption>(testKey));
    };
    // The returned shared pointer is a temporary that ends with this statement. The weak pointer
    // adds no ownership, so it shows whether something else still holds the operation.
    std::weak_ptr<respkg::BasicOperation> init = package->initializeAsync(offline());
    std::weak_ptr<respkg::BasicOperation> again = package->initializeAsync(offline()); // already initializing
    ASSERT_FALSE(init.expired());
    package.reset();
    // The package was let go first, so no pointer of the test keeps the operations alive. TearDown
    // resets the system again, which does nothing on an empty unique_ptr.
    system.reset();
    EXPECT_TRUE(init.expired());
    EXPECT_TRUE(again.expired());
}

TEST_F(PackageLoads, CallerDefinedOperationsStartAtOnceAndUpdateUntilDone) {
    auto op = std::make_shared<CountingOperation>();
    system->startOperation(op);
    // "start" is recorded inside startOperation, before any update of the system.
    EXPECT_EQ(op->calls, std::vector<std::string>{"start"});
    // Six updates for an operation that needs three: the list below shows that a finished
    // operation gets no more.
    for (int i = 0; i < 6; ++i)
        system->update();
    EXPECT_TRUE(op->succeeded());
    EXPECT_EQ(op->calls, (std::vector<std::string>{"start", "update", "update", "update"}));
    auto aborted = std::make_shared<CountingOperation>();
    system->startOperation(aborted);
    aborted->abort();
    EXPECT_EQ(aborted->calls, (std::vector<std::string>{"start", "abort"}));
    EXPECT_EQ(aborted->status(), engine::OperationStatus::Failed);
}

TEST_F(PackageLoads, PackagesByNameAndTheDefaultPackage) {
    EXPECT_EQ(system->tryGetPackage("DefaultPackage"), nullptr);
    // The two lookups differ for an unknown name: tryGetPackage gives null, getPackage throws.
    EXPECT_THROW(system->getPackage("DefaultPackage"), engine::Error);
    EXPECT_THROW(system->defaultPackage(), engine::Error);
    auto package = system->createPackage("DefaultPackage");
    EXPECT_THROW(system->createPackage("DefaultPackage"), engine::Error);
    // A package name also becomes a folder name under the data folder, so one that contains path
    // parts is refused.
    EXPECT_THROW(system->createPackage("../x"), engine::Error);
    EXPECT_EQ(system->getPackage("DefaultPackage"), package);
    system->setDefaultPackage(package);
    EXPECT_EQ(system->defaultPackage(), package);
    // Before initialisation a load throws at once, whereas an unknown location in a ready package
    // gives a failed handle.
    EXPECT_THROW(package->loadAssetAsync("x", std::nullopt), engine::Error) << "not initialised";
}

} // namespace
