#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/respkg/Crc32.h"
#include "tests/respkg/PackageFixture.h"

namespace {

using namespace testing_support;
using Fault = TestServer::Fault;
using Kind = TestServer::FaultKind;
using Clock = std::chrono::steady_clock;

class DownloadThread : public PackageFixture {
protected:
    std::string urlPath(const respkg::BundleInfo& bundle) const { return "/" + bundle.fileName; }
    // Waits in real time, without updating the system, until `done` holds; false after 10 s.
    static bool waitFor(const std::function<bool()>& done) {
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (!done() && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return done();
    }
};

TEST_F(DownloadThread, FilesMoveBetweenFramesAndCallbacksWaitForTheNextUpdate) {
    auto package = updatedPackage();
    auto downloader = package->createResourceDownloader(1, 0, 10);
    int progressCalls = 0;
    downloader->setProgressCallback([&](int, int, std::int64_t, std::int64_t) { ++progressCalls; });
    downloader->beginDownload();
    // One at a time and no update in between: the network thread starts each next file by itself, and
    // every checked body is renamed into the cache off the main thread. The callbacks wait for an update.
    ASSERT_TRUE(waitFor([&] {
        return std::all_of(downloader->files().begin(), downloader->files().end(), [&](const auto& file) {
            std::error_code error;
            return fs::file_size(cacheFiles() / file.fileName, error) == file.fileSize;
        });
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the last result is handed over
    for (const auto& file : downloader->files())
        EXPECT_EQ(server->requestsFor(urlPath(file)), 1);
    EXPECT_TRUE(fs::is_empty(root / "data/DefaultPackage/Temp"));
    EXPECT_EQ(progressCalls, 0);
    EXPECT_FALSE(downloader->isDone());
    EXPECT_EQ(downloader->currentDownloadCount(), 0);
    system->update();
    EXPECT_TRUE(downloader->succeeded()) << downloader->error();
    EXPECT_EQ(downloader->currentDownloadCount(), downloader->totalDownloadCount());
    EXPECT_EQ(progressCalls, 1);
    EXPECT_EQ(package->createResourceDownloader(10, 0)->totalDownloadCount(), 0);
}

TEST_F(DownloadThread, AFileThatCannotBeStoredFailsTheRunWithTheReasonAndLeavesNoTemporaryFile) {
    auto package = updatedPackage();
    const auto& blocked = *manifest.findBundle("assets_text");
    // A folder in the file's place: the rename onto it fails.
    fs::create_directories(cacheFiles() / blocked.fileName / "inner");
    auto downloader = package->createResourceDownloader(10, 0, 10);
    std::vector<std::pair<std::string, std::string>> errors;
    downloader->setErrorCallback(
        [&](std::string file, std::string error) { errors.emplace_back(file, error); });
    downloader->beginDownload();
    EXPECT_FALSE(run(downloader).succeeded());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].first, blocked.fileName);
    EXPECT_THAT(errors[0].second,
                testing::StartsWith("cannot store " + (cacheFiles() / blocked.fileName).string() + ": "));
    EXPECT_TRUE(fs::is_empty(root / "data/DefaultPackage/Temp")) << "a checked file was left in Temp/";
}

TEST_F(DownloadThread, ShuttingDownMidTransferStopsAtOnceAndLeavesNoPartialFile) {
    auto package = updatedPackage();
    const auto& slow = manifest.bundles.front();
    server->setFault(urlPath(slow), Fault{Kind::Trickle, 200, -1, 20, 64});
    auto downloader = package->createResourceDownloader(10, 0, 30);
    downloader->beginDownload();
    ASSERT_TRUE(waitFor([&] { return server->requestsFor(urlPath(manifest.bundles.back())) == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto start = Clock::now();
    system.reset();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    const fs::path temp = root / "data/DefaultPackage/Temp";
    EXPECT_TRUE(!fs::exists(temp) || fs::is_empty(temp));
    EXPECT_FALSE(fs::exists(cacheFiles() / slow.fileName));
}

TEST_F(DownloadThread, CancellingMidTransferStopsEveryFileAndCallsNoErrorCallback) {
    auto package = updatedPackage();
    const auto& slow = manifest.bundles.front();
    // One byte every 50 ms: the file is still moving when the run is cancelled.
    server->setFault(urlPath(slow), Fault{Kind::Trickle, 200, -1, 50, 1});
    auto downloader = package->createResourceDownloader(1, 0, 30);
    int errorCalls = 0;
    downloader->setErrorCallback([&](std::string, std::string) { ++errorCalls; });
    downloader->beginDownload();
    const fs::path temp = root / "data/DefaultPackage/Temp";
    ASSERT_TRUE(waitFor([&] { return server->requestsFor(urlPath(slow)) == 1; }));
    downloader->cancelDownload();
    system->update();
    EXPECT_TRUE(downloader->isDone());
    EXPECT_EQ(downloader->error(), "download cancelled");
    EXPECT_EQ(errorCalls, 0);
    // The cancelled transfer's file goes, and the files queued behind it are never asked for.
    EXPECT_TRUE(waitFor([&] { return !fs::exists(temp) || fs::is_empty(temp); }));
    for (std::size_t i = 1; i < downloader->files().size(); ++i)
        EXPECT_EQ(server->requestsFor(urlPath(downloader->files()[i])), 0);
    EXPECT_FALSE(fs::exists(cacheFiles() / slow.fileName));
}

} // namespace

namespace {

using namespace testing_support;

class ManyFiles : public PackageFixture {};

// More files than the downloader hands ahead to the network thread: the queue is topped up as they end.
TEST_F(ManyFiles, ARunOfManyFilesDownloadsEveryOneAtMostTenAtOnce) {
    constexpr int count = 1500;
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < count; ++i) {
        const std::string file = "many/f" + std::to_string(i) + ".bundle";
        files.emplace_back(file, "bytes of " + file);
    }
    serveFiles("9", files);
    auto package = hostPackage();
    auto update = package->updatePackageManifestAsync("9");
    ASSERT_TRUE(run(update).succeeded()) << update->error();
    auto downloader = package->createResourceDownloader(10, 0, 10);
    ASSERT_EQ(downloader->totalDownloadCount(), count);
    downloader->beginDownload();
    ASSERT_TRUE(run(downloader, 20000).succeeded()) << downloader->error();
    EXPECT_EQ(downloader->currentDownloadCount(), count);
    EXPECT_LE(server->maxConcurrent(), 10);
    EXPECT_EQ(package->createResourceDownloader(10, 0)->totalDownloadCount(), 0);
}

} // namespace
