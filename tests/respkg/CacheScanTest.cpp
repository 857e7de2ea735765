// Files to download found in one pass over the cache folder, and the work done off the main thread
// (manifest reading and parsing, cache clearing) completing inside the system's update.
#include <fstream>
#include <functional>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/respkg/PackageFixture.h"

namespace {

using namespace testing_support;

// Compares the files a downloader would fetch with the ones a test has removed or damaged. Most
// tests alter the cache folder directly on disk, behind the package's back.
class CacheScan : public PackageFixture {
protected:
    // The downloader is created but not started, so asking leaves the cache as it is.
    std::set<std::string> toDownload(respkg::ResourcePackage& package) {
        return toDownloadNames(*package.createResourceDownloader(10, 0, 10));
    }
    // Returns a set, so the order in which the downloader lists its files does not matter.
    static std::set<std::string> toDownloadNames(const respkg::ResourceDownloaderOperation& downloader) {
        std::set<std::string> names;
        for (const auto& file : downloader.files())
            names.insert(file.fileName);
        return names;
    }
    // Downloads everything, then starts again once the cache folder has settled (so the listing of the
    // new start is one it may keep using) and updates to the latest version.
    std::shared_ptr<respkg::ResourcePackage> restartedAfterDownload() {
        downloadedPackage().reset();
        // A listing is only reusable if the folder's last change lies far enough before it. With
        // stamps finer than a second, 250 ms is meant to be enough; the clock test below shows the
        // limits.
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        startSystem();
        auto package = hostPackage();
        updateToLatest(*package);
        return package;
    }
};

TEST_F(CacheScan, CountsMissingFilesAndIgnoresFoldersTemporariesAndStrayFiles) {
    auto package = downloadedPackage();
    // The bundles at indexes 0 to 3 are used below.
    ASSERT_GE(manifest.bundles.size(), 4u);
    // Nothing is missing at first, so whatever turns up later comes from the changes made here.
    EXPECT_THAT(toDownload(*package), testing::IsEmpty());
    const auto& removed = manifest.bundles[0];
    const auto& replacedByFolder = manifest.bundles[1];
    const auto& movedToTemp = manifest.bundles[2];
    fs::remove(cacheFiles() / removed.fileName);
    fs::remove(cacheFiles() / replacedByFolder.fileName);
    // A folder now stands under the bundle's name, so a check that the path merely exists would
    // wrongly count the bundle as present.
    fs::create_directories(cacheFiles() / replacedByFolder.fileName / "inner");
    fs::create_directories(root / "data/DefaultPackage/Temp");
    fs::rename(cacheFiles() / movedToTemp.fileName, root / "data/DefaultPackage/Temp" / movedToTemp.fileName);
    // This bundle also keeps its real file in the cache folder, which is why it is not expected
    // among the downloads: the copy in the subfolder neither replaces nor spoils it.
    writeText(cacheFiles() / "sub" / manifest.bundles[3].fileName, "a stray file in a subfolder");
    writeText(cacheFiles() / "unlisted.bundle", "left from an old version");

    EXPECT_EQ(toDownload(*package),
              (std::set<std::string>{removed.fileName, replacedByFolder.fileName, movedToTemp.fileName}));
    // A restarted system finds the same files.
    package.reset();
    // There is no update to the latest version after this start, so the package works from the
    // manifest it had cached.
    startSystem();
    EXPECT_EQ(toDownload(*hostPackage()),
              (std::set<std::string>{removed.fileName, replacedByFolder.fileName, movedToTemp.fileName}));
}

TEST_F(CacheScan, TheListingTakenAtInitialisationSeesFilesRemovedAndAddedLater) {
    auto package = restartedAfterDownload();
    EXPECT_THAT(toDownload(*package), testing::IsEmpty());
    const auto& gone = manifest.bundles[1];
    // Lies outside the cache folder but under the same root, so a plain rename can move the file
    // out and back with its bytes unchanged.
    const fs::path kept = root / "kept.bundle";
    fs::rename(cacheFiles() / gone.fileName, kept);
    // Moving the file out changed the folder, so the listing from the start no longer holds and
    // the gap is seen.
    EXPECT_EQ(toDownload(*package), std::set<std::string>{gone.fileName});
    fs::rename(kept, cacheFiles() / gone.fileName);
    EXPECT_THAT(toDownload(*package), testing::IsEmpty());
}

// Runs each kind of damage through a whole cycle: download, stop, damage one file, start, fetch
// again and load. Request counts on the server show that the file is fetched once by the
// downloader and not a second time by the load.
TEST_F(CacheScan, AFileAPowerCutLeftShortOrEmptyIsCountedAndFetchedByTheDownloaderAtTheNextStart) {
    struct Case {
        const char* what;
        std::function<std::string(const std::string&)> damage; // the file's bytes after the cut
    };
    // Each case changes the file's length: a 100-byte file would end up with 0, 50 or 116 bytes.
    // That makes the size in the manifest enough to notice it.
    const std::vector<Case> cases = {
        {"emptied", [](const std::string&) { return std::string(); }},
        {"cut short", [](const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); }},
        {"grown", [](const std::string& bytes) { return bytes + std::string(16, '\0'); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto package = downloadedPackage();
        package.reset();
        const auto& text = *manifest.findBundle("assets_text");
        const fs::path path = cacheFiles() / text.fileName;
        // The old bytes are read before writeText is entered, so rewriting the same path loses
        // nothing.
        writeText(path, c.damage(readText(path)));
        startSystem();
        package = hostPackage();
        updateToLatest(*package);
        auto downloader = package->createResourceDownloader(10, 0, 10);
        EXPECT_EQ(toDownloadNames(*downloader), std::set<std::string>{text.fileName});
        // Counted relative to this point, because the first download already requested the same
        // file.
        const int before = server->requestsFor("/" + text.fileName);
        downloader->beginDownload();
        ASSERT_TRUE(run(downloader).succeeded()) << downloader->error();
        EXPECT_EQ(server->requestsFor("/" + text.fileName), before + 1);
        EXPECT_EQ(fs::file_size(path), text.fileSize);
        auto handle = package->loadAssetAsync("Assets/Text/hello.txt", std::nullopt);
        ASSERT_TRUE(run(handle).succeeded()) << handle->error();
        EXPECT_EQ(server->requestsFor("/" + text.fileName), before + 1) << "the load fetched it again";
        package.reset();
        // Each round needs an empty cache. The system is released before its data folder is
        // deleted, and a new one is started for the next round to use.
        system.reset();
        fs::remove_all(root / "data");
        startSystem();
    }
}

TEST_F(CacheScan, ALargeCacheFolderIsListedWithEveryFileSize) {
    auto package = downloadedPackage();
    package.reset();
    // Enough files that their sizes are read in several parts at once.
    for (int i = 0; i < 20000; ++i)
        std::ofstream(cacheFiles() / ("stray_" + std::to_string(i) + ".bundle"));
    // One byte short is the smallest loss, and only a comparison of sizes can find it. The 20000
    // stray files must not appear in the result.
    const auto& cut = manifest.bundles.back();
    fs::resize_file(cacheFiles() / cut.fileName, cut.fileSize - 1);
    startSystem();
    package = hostPackage();
    updateToLatest(*package);
    EXPECT_EQ(toDownload(*package), std::set<std::string>{cut.fileName});
}

TEST_F(CacheScan, TheSearchUsesTheMatchMadeOffTheMainThreadWhileTheCacheHasNotChanged) {
    auto package = restartedAfterDownload();
    // A file cut short in place leaves its folder as it was: the match made at the start stands.
    const auto& text = *manifest.findBundle("assets_text");
    // The file keeps its name and its place, so no folder entry changes. The empty result below is
    // therefore expected although the size is now wrong: the search trades a fresh look for speed
    // while the folder looks unchanged.
    writeText(cacheFiles() / text.fileName, "short");
    EXPECT_THAT(toDownload(*package), testing::IsEmpty());
    // A file removed changes the folder: the search lists it again and sees the cut file too.
    const auto& gone = manifest.bundles[1];
    fs::remove(cacheFiles() / gone.fileName);
    // Removing one file yields two names, because the new listing also reads the size of the file
    // cut short earlier.
    EXPECT_EQ(toDownload(*package), (std::set<std::string>{text.fileName, gone.fileName}));
}

// Checks the rule with fixed numbers, without waiting on a real clock. A stamp with a fraction is
// unsettled after 127 ms and settled after 277 ms. A stamp of whole seconds is still unsettled
// after 2.1 s and settled after 2.3 s.
TEST(CacheListingClock, AFolderStampIsSettledOnlyAfterATickOfItsClock) {
    // The times are counted in nanoseconds.
    constexpr std::int64_t second = 1'000'000'000;
    constexpr std::int64_t ms = 1'000'000;
    struct Case {
        // When the folder last changed, followed by when it was listed.
        std::int64_t changed;
        std::int64_t pass;
        bool settled;
    };
    // A stamp of whole seconds may come from a clock of 1- or 2-second ticks, so a later change within
    // that tick would carry the same stamp.
    const std::vector<Case> cases = {
        {10 * second + 123 * ms, 10 * second + 250 * ms, false},
        {10 * second + 123 * ms, 10 * second + 400 * ms, true},
        {10 * second, 10 * second + 500 * ms, false},
        {10 * second, 11 * second + 100 * ms, false},
        {10 * second, 12 * second + 100 * ms, false},
        {10 * second, 12 * second + 300 * ms, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(respkg::PackageCache::settled(c.changed, c.pass), c.settled)
            << c.changed << " at " << c.pass;
}

TEST_F(CacheScan, ClearingRunsOffTheMainThreadAndCompletesInsideAnUpdate) {
    auto package = downloadedPackage();
    for (int i = 0; i < 200; ++i)
        writeText(cacheFiles() / ("old/stale_" + std::to_string(i) + ".bundle"), "old");
    // While this process holds the cache, a file in Temp/ is a download in flight.
    writeText(root / "data/DefaultPackage/Temp/1_1.part", "partial");
    const auto mainThread = std::this_thread::get_id();
    std::optional<std::thread::id> completedOn;
    // True only while system->update() is running, so the callback can tell whether it was called
    // from inside an update.
    bool inUpdate = false;
    auto clear = package->clearUnusedCacheFilesAsync();
    EXPECT_FALSE(clear->isDone()) << "the clearing completed inside the call";
    clear->onCompleted([&] {
        completedOn = std::this_thread::get_id();
        EXPECT_TRUE(inUpdate) << "completed outside the system's update";
    });
    // Updates are driven by hand here so that the flag can be set around each one. The loop is
    // bounded, and the short sleep leaves time for the work on the other thread.
    for (int i = 0; i < 4000 && !clear->isDone(); ++i) {
        inUpdate = true;
        system->update();
        inUpdate = false;
        if (!clear->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(clear->isDone());
    EXPECT_TRUE(clear->succeeded()) << clear->error();
    // An empty optional does not equal a thread id, so this also fails if the callback never ran.
    EXPECT_EQ(completedOn, mainThread);
    EXPECT_FALSE(fs::exists(cacheFiles() / "old/stale_0.bundle"));
    EXPECT_FALSE(fs::exists(cacheFiles() / "old/stale_199.bundle"));
    EXPECT_TRUE(fs::exists(root / "data/DefaultPackage/Temp/1_1.part"))
        << "a download in flight lost its file";
    for (const auto& bundle : manifest.bundles)
        EXPECT_TRUE(fs::exists(cacheFiles() / bundle.fileName)) << bundle.fileName;
}

// Clearing takes the start's listing while the cache has not changed since, and walks the folder when it
// has: either way every file the manifest does not list goes.
TEST_F(CacheScan, ClearingRemovesUnlistedFilesFromTheStartsListingOrFromAWalkAfterAChange) {
    // The stray file is written either before the start, so that the listing holds it, or after
    // it, so that the listing is out of date.
    for (const bool addedAfterTheStart : {false, true}) {
        SCOPED_TRACE(addedAfterTheStart ? "added after the start" : "there at the start");
        const fs::path stray = cacheFiles() / "old/stray.bundle";
        auto first = downloadedPackage();
        if (!addedAfterTheStart) writeText(stray, "old");
        first.reset();
        // Lets the folder's stamp settle, so that the start's listing is one that clearing may
        // use.
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        startSystem();
        auto package = hostPackage();
        updateToLatest(*package);
        // The data folder is new in each round, so this also creates "old" in the cache folder and
        // thereby changes the folder itself.
        if (addedAfterTheStart) writeText(stray, "old");
        auto clear = package->clearUnusedCacheFilesAsync();
        ASSERT_TRUE(run(clear).succeeded()) << clear->error();
        EXPECT_FALSE(fs::exists(stray));
        for (const auto& bundle : manifest.bundles)
            EXPECT_TRUE(fs::exists(cacheFiles() / bundle.fileName)) << bundle.fileName;
        package.reset();
        system.reset();
        fs::remove_all(root / "data");
        startSystem();
    }
}

TEST_F(CacheScan, ClearingRemovesTheManifestsOfVersionsOtherThanTheActiveOneAndTheOneMovedTo) {
    struct Case {
        bool saveVersion;
        std::set<std::string> kept;
    };
    // With the version saved, only the new manifest stays. Without it, 1.0.0 is still the version
    // on record, so its manifest must stay beside that of 1.0.1.
    const std::vector<Case> cases = {
        {true, {"DefaultPackage_1.0.1.json"}},
        {false, {"DefaultPackage_1.0.0.json", "DefaultPackage_1.0.1.json"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saveVersion ? "version saved" : "version not saved");
        auto package = downloadedPackage();
        const fs::path manifests = root / "data/DefaultPackage/Manifests";
        // Belongs to neither the version on record nor the one moved to, so it goes in both cases.
        writeText(manifests / "DefaultPackage_0.9.0.json", "an older version's manifest");
        // Has the same version number but another package's name, so clearing this package must
        // leave it alone.
        writeText(manifests / "OtherPackage_0.9.0.json", "another package's manifest");
        manifest = buildVersion("1.0.1");
        auto update = package->updatePackageManifestAsync("1.0.1", c.saveVersion);
        ASSERT_TRUE(run(update).succeeded()) << update->error();
        auto clear = package->clearUnusedCacheFilesAsync();
        ASSERT_TRUE(run(clear).succeeded()) << clear->error();
        std::set<std::string> left;
        for (const auto& entry : fs::directory_iterator(manifests))
            left.insert(entry.path().filename().string());
        std::set<std::string> expected = c.kept;
        expected.insert("OtherPackage_0.9.0.json");
        EXPECT_EQ(left, expected);
        package.reset();
        system.reset();
        fs::remove_all(root / "data");
        startSystem();
    }
}

TEST_F(CacheScan, TheCachedManifestIsReadOffTheMainThreadAndTakenInALaterUpdate) {
    // Called only to fill the cache, manifest included; the package itself is dropped.
    downloadedPackage();
    startSystem();
    auto package = system->createPackage("DefaultPackage");
    auto init = package->initializeAsync(
        respkg::InitializeParameters::host(std::make_shared<XorDecryption>(testKey), nullptr,
                                           std::make_shared<FolderRemote>(server->baseUrl())));
    // Just one update, so the check below sees the package while its initialisation is still under
    // way.
    system->update();
    EXPECT_EQ(package->manifest(), nullptr) << "no manifest may be taken before the update after its parse";
    ASSERT_TRUE(run(init).succeeded()) << init->error();
    ASSERT_NE(package->manifest(), nullptr);
    // Comparing the written text covers the whole manifest in one check.
    EXPECT_EQ(package->manifest()->write(), manifest.write());
    EXPECT_EQ(package->createResourceDownloader(10, 0)->totalDownloadCount(), 0);

    // A damaged cached manifest counts as none: the package starts without one and updates again.
    writeText(root / "data/DefaultPackage/Manifests/DefaultPackage_1.0.0.json", "{\"format\": 1, \"bund");
    package.reset();
    startSystem();
    auto again = hostPackage();
    // The cut-off JSON neither fails the start nor leaves a partly filled manifest behind.
    EXPECT_EQ(again->manifest(), nullptr);
    updateToLatest(*again);
    EXPECT_EQ(again->packageVersion(), "1.0.0");
}

} // namespace
