/*
 * Runs the package code against a server that trickles, stalls, overstates lengths or shares a
 * slow link, and against a full disk, leftover files and a locked cache. Most tests set a fault on
 * one path, start an operation, drive it with run, and check both the error text and the time
 * taken. The time bounds matter as much as the texts: they show which rule ended a transfer.
 * Timeouts are shortened to a few seconds, while the floor of 256 bytes a second stays as it is.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "tests/respkg/PackageFixture.h"

namespace {

using namespace testing_support;
using Fault = TestServer::Fault;
using Kind = TestServer::FaultKind;
using Clock = std::chrono::steady_clock;
using testing::HasSubstr;

// Adds two helpers to the package fixture: one runs a download for its error text, the other picks
// a bundle large enough to be slow.
class BadServer : public PackageFixture {
protected:
    // Runs a downloader of the missing files; answers the error callback's text ("" when none ran).
    std::string downloadError(respkg::ResourcePackage& package, int timeoutSeconds) {
        // The arguments are how many files load at once, how many retries follow a failed try, and
        // the timeout in seconds. With 0 retries the first failure is final.
        auto downloader = package.createResourceDownloader(10, 0, timeoutSeconds);
        std::string error;
        // The callback writes to a local by reference; that holds because run drives the
        // downloader before this function returns.
        downloader->setErrorCallback([&](std::string, std::string e) { error = std::move(e); });
        downloader->beginDownload();
        run(downloader);
        return error;
    }
    const respkg::BundleInfo& biggest() const {
        // The manifest must list at least one bundle, since the result of the search is
        // dereferenced.
        return *std::max_element(manifest.bundles.begin(), manifest.bundles.end(),
                                 [](const auto& a, const auto& b) { return a.fileSize < b.fileSize; });
    }
};

// The floor is a rate whatever the window: tests shorten the window to seconds, the rate stays the real one.
constexpr int window = 2;

TEST_F(BadServer, ABodyTrickledAt100BytesASecondTimesOutInEachTryAndFailsTheDownload) {
    auto package = updatedPackage();
    const auto& file = biggest();
    // At 100 bytes a second, 2048 bytes need over 20 s, so no try can finish within its 2 s
    // window.
    ASSERT_GT(file.fileSize, 2048u);
    const std::string path = "/" + file.fileName;
    // 10 bytes each 100 ms make 100 bytes a second, under the floor of 256.
    server->setFault(path, Fault{Kind::Trickle, 200, -1, 100, 10});
    auto downloader = package->createResourceDownloader(10, 1, window);
    std::vector<std::string> errors;
    downloader->setErrorCallback([&](std::string name, std::string e) { errors.push_back(name + ": " + e); });
    const auto start = Clock::now();
    downloader->beginDownload();
    run(downloader, 20000);
    const auto took = Clock::now() - start;
    // Two tries give one error: the callback reports the file's final failure, not each try.
    ASSERT_THAT(errors, testing::SizeIs(1));
    EXPECT_THAT(errors[0], HasSubstr(file.fileName + ": timed out: too slow, "));
    EXPECT_THAT(errors[0], HasSubstr(" s, under the floor of 256 bytes a second"));
    EXPECT_EQ(server->requestsFor(path), 2) << "each of the two tries ends in its window";
    EXPECT_GE(took, std::chrono::seconds(2 * window));
    // Two windows of 2 s give at least 4 s, with 3 s allowed for start and retry.
    EXPECT_LT(took, std::chrono::seconds(2 * window + 3));
    EXPECT_FALSE(fs::exists(cacheFiles() / file.fileName));
}

TEST_F(BadServer, ABodyThatStartsFastAndThenTricklesTimesOutWithinTwoWindows) {
    const std::string file = "slowing/f.bundle";
    serveFiles("9", {{file, std::string(20000, 'x')}});
    // Counted over the whole try, 4096 + 100t falls below 256t only after about 26 s. Ending
    // within 6 s therefore shows that the rate is measured over recent time.
    Fault slowing{Kind::Trickle, 200, -1, 100, 10};
    slowing.extraBytes = 4096; // at once: an average over the whole try would stay above the floor for 26 s
    server->setFault("/" + file, slowing);
    auto package = hostPackage();
    // The downloader is created from the active manifest, so the update has to finish first.
    auto update = package->updatePackageManifestAsync("9");
    ASSERT_TRUE(run(update).succeeded()) << update->error();
    auto downloader = package->createResourceDownloader(10, 0, window);
    std::string error;
    downloader->setErrorCallback([&](std::string, std::string e) { error = std::move(e); });
    const auto start = Clock::now();
    downloader->beginDownload();
    run(downloader, 20000);
    EXPECT_THAT(error, HasSubstr("timed out: too slow, "));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2 * window + 2));
}

TEST_F(BadServer, TenTransfersSharingASlowLinkAllCompleteAboveTheFloor) {
    // 5 KB/s shared by the downloader's 10 transfers: about 500 B/s each, for several windows. The window
    // is longer than the other tests' so that a loaded machine's jitter in the paced link, which a real
    // 60-second window evens out, does not halve a transfer's share over one.
    constexpr int linkWindow = 2 * window;
    std::vector<std::pair<std::string, std::string>> files;
    // Each file is filled with a letter of its own, so bytes that ended up in the wrong file would
    // show in the comparison at the end.
    for (int i = 0; i < 10; ++i)
        files.emplace_back("link/f" + std::to_string(i) + ".bundle",
                           std::string(5000, static_cast<char>('a' + i)));
    serveFiles("9", files);
    // The ten files hold 50000 bytes, which take about 10 s at 5000 bytes a second. That is more
    // than the 8 s of two windows, and a tenth of the link is still about twice the floor.
    Fault link{Kind::Paced};
    link.bytesPerStep = 50;
    link.bytesPerSecond = 5000;
    for (const auto& [file, bytes] : files)
        server->setFault("/" + file, link);
    auto package = hostPackage();
    auto update = package->updatePackageManifestAsync("9");
    ASSERT_TRUE(run(update).succeeded()) << update->error();
    auto downloader = package->createResourceDownloader(10, 0, linkWindow);
    std::string error;
    downloader->setErrorCallback([&](std::string name, std::string e) { error = name + ": " + e; });
    const auto start = Clock::now();
    downloader->beginDownload();
    EXPECT_TRUE(run(downloader, 60000).succeeded()) << error;
    EXPECT_EQ(error, "");
    // Guards the test itself: a faster link would let it pass without putting the floor to use.
    EXPECT_GE(Clock::now() - start, std::chrono::seconds(2 * linkWindow)) << "the link was not slow";
    for (const auto& [file, bytes] : files)
        EXPECT_EQ(readText(cacheFiles() / file), bytes);
}

TEST_F(BadServer, AManifestOnASlowButSteadyLinkArrivesAndOneUnderTheFloorTimesOut) {
    buildVersion("1.0.0");
    auto package = hostPackage();
    const std::string path = "/DefaultPackage_1.0.0.json";
    const auto size = readText(root / "server" / path.substr(1)).size();
    Fault steady{Kind::Paced};
    steady.bytesPerStep = 50;
    steady.bytesPerSecond = 400;
    // 3 * 2 * 400 / 2 is 1200 bytes, or 3 s at 400 bytes a second: longer than the 2 s window, so
    // success means the timeout is not a limit on the whole transfer.
    ASSERT_GT(size, 3u * window * 400 / 2) << "a manifest this small arrives within one window";
    server->setFault(path, steady);
    const auto start = Clock::now();
    auto arrived = package->updatePackageManifestAsync("1.0.0", true, window);
    EXPECT_TRUE(run(arrived, 20000).succeeded()) << arrived->error();
    EXPECT_GT(Clock::now() - start, std::chrono::milliseconds(1500 * window));

    buildVersion("2.0.0");
    // The same window with a rate under the floor has to fail, which sets it apart from the steady
    // manifest above.
    server->setFault("/DefaultPackage_2.0.0.json", Fault{Kind::Trickle, 200, -1, 100, 10});
    auto trickled = package->updatePackageManifestAsync("2.0.0", true, window);
    EXPECT_FALSE(run(trickled, 20000).succeeded());
    EXPECT_THAT(trickled->error(), HasSubstr("manifest download failed: timed out: too slow, "));

    // The answer is held back for 3.5 s, past the 2 s window, so this is the case of no data at
    // all and has its own error text.
    server->setFault("/DefaultPackage.version", Fault{Kind::Delay, 200, -1, 1000 * window + 1500});
    auto version = package->requestPackageVersionAsync(true, window);
    EXPECT_FALSE(run(version, 20000).succeeded());
    EXPECT_THAT(version->error(),
                HasSubstr("package version request failed: timed out: nothing arrived for "));
}

TEST_F(BadServer, ADeclaredLengthPastTheManifestSizeFailsAtOnce) {
    auto package = updatedPackage();
    const auto& file = manifest.bundles.front();
    Fault overlong{Kind::Overlong};
    // One byte too many is the smallest excess, so the limit is tested exactly at its edge.
    overlong.extraBytes = 1;
    // The server stalls for 20 s and the timeout is 30 s; an error within 3 s can therefore come
    // only from the declared length.
    overlong.delayMs = 20000;
    server->setFault("/" + file.fileName, overlong);
    const auto start = Clock::now();
    const std::string error = downloadError(*package, 30);
    EXPECT_THAT(error, HasSubstr("larger than the expected " + std::to_string(file.fileSize) + " bytes"));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3));
}

TEST_F(BadServer, AFullDiskGivesTheSystemsReasonAndDoesNotFailAnUpToDateInstallation) {
    auto package = updatedPackage();
    const fs::path cache = root / "data/DefaultPackage";
    // Every atomic write of the active version now lands on a full device.
    const fs::path temp = cache / ("ActiveVersion.tmp" + std::to_string(::getpid()));
    // Opening /dev/full works but each write to it fails for lack of space, which gives a full
    // disk without filling one.
    fs::create_symlink("/dev/full", temp);
    // Version 1.0.0 is already active, so the update succeeds although nothing can be written
    // there.
    auto same = package->updatePackageManifestAsync("1.0.0");
    EXPECT_TRUE(run(same).succeeded()) << same->error();

    buildVersion("2.0.0");
    auto newer = package->updatePackageManifestAsync("2.0.0");
    EXPECT_FALSE(run(newer).succeeded());
    EXPECT_THAT(newer->error(), HasSubstr("cannot write " + (cache / "ActiveVersion").string() +
                                          ": No space left on device"));
    // The failed update leaves the former version active.
    EXPECT_EQ(readText(cache / "ActiveVersion"), "1.0.0");
    EXPECT_FALSE(fs::exists(temp)) << "the failed write removes its temporary file";
}

TEST_F(BadServer, ADownloadThatCannotBeWrittenSaysWhy) {
    respkg::HttpClient http;
    const fs::path target = root / "full.part";
    // The link makes the request's target file the full device, so the failure comes from writing
    // the body.
    fs::create_symlink("/dev/full", target);
    server->setFile("/big", std::string(300000, 'x'));
    respkg::HttpRequest request;
    request.url = server->baseUrl() + "/big";
    request.toFile = target;
    std::optional<respkg::HttpResult> result;
    http.start(request, [&](respkg::HttpResult&& r) { result = std::move(r); });
    // The client advances only while it is waited on and pumped; the bound on rounds keeps a
    // request that never completes from hanging the test.
    for (int i = 0; i < 2000 && !result; ++i) {
        http.wait(5);
        http.pump();
    }
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->error);
    EXPECT_EQ(result->error, "cannot write " + target.string() + ": No space left on device");
}

TEST_F(BadServer, LeftoversOfInterruptedWritesAreSweptWhenThePackageInitialises) {
    const fs::path cache = root / "data/DefaultPackage";
    // One leftover for each place that writes under a temporary name: a partial download, the
    // active version and a stored manifest. The numbers in the names are not this process's own.
    const std::vector<fs::path> leftovers = {cache / "Temp/4242_1.part", cache / "ActiveVersion.tmp4242",
                                             cache / "Manifests/DefaultPackage_1.0.0.json.tmp99"};
    for (const auto& path : leftovers)
        writeText(path, "half");
    writeText(cache / "Files/kept.bundle", "kept");
    buildVersion("1.0.0");
    // Initialising the package does the sweep; the handle it returns is not needed.
    hostPackage();
    for (const auto& path : leftovers)
        EXPECT_FALSE(fs::exists(path)) << path;
    // The sweep must leave finished files alone, even one that no manifest lists.
    EXPECT_TRUE(fs::exists(cache / "Files/kept.bundle"));
}

TEST_F(BadServer, ASecondOwnerOfTheCacheFolderGetsAClearError) {
    buildVersion("1.0.0");
    const fs::path cache = root / "data/DefaultPackage";
    fs::create_directories(cache);
    // Another process's lock, taken the way the package takes its own.
    const int other = ::open((cache / "Lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(other, 0);
    // flock belongs to the open file, not to the process, so this second open of the lock file
    // conflicts with the package's own just as another process would.
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    auto package = system->createPackage("DefaultPackage");
    // Builds new parameters for each attempt, so the second one shares no objects with the refused
    // one.
    const auto params = [&] {
        return respkg::InitializeParameters::host(std::make_shared<XorDecryption>(testKey), nullptr,
                                                  std::make_shared<FolderRemote>(server->baseUrl()));
    };
    auto refused = package->initializeAsync(params());
    EXPECT_FALSE(run(refused).succeeded());
    EXPECT_EQ(refused->error(), "the package cache " + cache.string() + " is in use by another process");
    ::close(other);
    // Closing the sole descriptor released the lock. The same package object can be initialised
    // after a refusal.
    auto taken = package->initializeAsync(params());
    EXPECT_TRUE(run(taken).succeeded()) << taken->error();
}

} // namespace
