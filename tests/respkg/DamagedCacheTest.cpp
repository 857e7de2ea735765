#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/respkg/Crc32.h"
#include "tests/respkg/PackageFixture.h"

namespace {

using namespace testing_support;

class DamagedCache : public PackageFixture {
protected:
    // Flips one byte in the middle of a cached file; its size stays right.
    void damage(const respkg::BundleInfo& bundle) {
        const fs::path path = cacheFiles() / bundle.fileName;
        std::string bytes = readText(path);
        ASSERT_EQ(bytes.size(), bundle.fileSize);
        bytes[bytes.size() / 2] ^= 0x5A;
        writeText(path, bytes);
    }
};

TEST_F(DamagedCache, ABundleDamagedAtItsFullSizeIsRemovedAndFetchedAgainByItsLoad) {
    struct Case {
        std::string bundle;
        std::string location;
    };
    const std::vector<Case> cases = {{"assets_text", "Assets/Text/hello.txt"},
                                     {"assets_codes", "Assets/Codes/HotUpdate.dll.bytes"}};
    auto package = downloadedPackage();
    engine::CapturingLogSink log;
    engine::ScopedLogSink installed(log);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bundle);
        const respkg::BundleInfo& bundle = *manifest.findBundle(c.bundle);
        const std::string path = "/" + bundle.fileName;
        damage(bundle);
        // Its size is right, so the search for files to download counts it as cached.
        EXPECT_EQ(package->createResourceDownloader(10, 0, 10)->totalDownloadCount(), 0);
        const int fetchesBefore = server->requestsFor(path);
        log.clear();
        auto loaded = package->loadAssetAsync(c.location, std::nullopt);
        ASSERT_TRUE(run(loaded).succeeded()) << loaded->error();
        EXPECT_NE(loaded->assetObject(), nullptr);
        EXPECT_EQ(server->requestsFor(path), fetchesBefore + 1);
        const auto warnings = log.texts(engine::LogLevel::Warning);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_THAT(warnings[0],
                    ::testing::HasSubstr("the cached file " + bundle.fileName + " was damaged ("));
        EXPECT_THAT(warnings[0], ::testing::HasSubstr("bundle content CRC mismatch")); // the loader's reason
        EXPECT_THAT(warnings[0], ::testing::HasSubstr("it is removed and downloaded again"));
        EXPECT_EQ(respkg::crc32OfFile(cacheFiles() / bundle.fileName), bundle.fileCrc);
    }
}

TEST_F(DamagedCache, ABundleThatIsDamagedAgainAfterItsFetchFailsItsLoadWithTheReason) {
    auto package = downloadedPackage();
    const respkg::BundleInfo& bundle = *manifest.findBundle("assets_text");
    damage(bundle);
    // The fetch again fails too: the load fails with both reasons and the file stays out of the cache.
    server->setFault("/" + bundle.fileName, TestServer::Fault{TestServer::FaultKind::Status, 500});
    auto broken = package->loadAssetAsync("Assets/Text/hello.txt", std::nullopt);
    EXPECT_FALSE(run(broken).succeeded());
    EXPECT_THAT(broken->error(), ::testing::HasSubstr("bundle " + bundle.name + " failed to load"));
    EXPECT_THAT(broken->error(), ::testing::HasSubstr("download of " + bundle.fileName + " failed"));
    EXPECT_FALSE(fs::exists(cacheFiles() / bundle.fileName));
    // The next downloader counts it.
    auto downloader = package->createResourceDownloader(10, 0, 10);
    ASSERT_EQ(downloader->totalDownloadCount(), 1);
    EXPECT_EQ(downloader->files().front().fileName, bundle.fileName);
}

TEST_F(DamagedCache, AnIntactCachedFileThatFailsToLoadIsKept) {
    downloadedPackage();
    startSystem();
    // Read with the wrong key, the intact file fails its content check.
    auto package = system->createPackage("DefaultPackage");
    auto init = package->initializeAsync(
        respkg::InitializeParameters::host(std::make_shared<XorDecryption>(testKey ^ 0xFF), nullptr,
                                           std::make_shared<FolderRemote>(server->baseUrl())));
    ASSERT_TRUE(run(init).succeeded()) << init->error();
    auto broken = package->loadAssetAsync("Assets/Codes/HotUpdate.dll.bytes", std::nullopt);
    EXPECT_FALSE(run(broken).succeeded());
    EXPECT_THAT(broken->error(), ::testing::Not(::testing::HasSubstr("removed")));
    const respkg::BundleInfo& code = *manifest.findBundle("assets_codes");
    EXPECT_TRUE(fs::exists(cacheFiles() / code.fileName));
    EXPECT_EQ(package->createResourceDownloader(10, 0)->totalDownloadCount(), 0);
}

} // namespace
