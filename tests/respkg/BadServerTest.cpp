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

class BadServer : public PackageFixture {
protected:
    // Runs a downloader of the missing files; answers the error callback's text ("" when none ran).
    std::string downloadError(respkg::ResourcePackage& package, int timeoutSeconds) {
        auto downloader = package.createResourceDownloader(10, 0, timeoutSeconds);
        std::string error;
        downloader->setErrorCallback([&](std::string, std::string e) { error = std::move(e); });
        downloader->beginDownload();
        run(downloader);
        return error;
    }
    const respkg::BundleInfo& biggest() const {
        return *std::max_element(manifest.bundles.begin(), manifest.bundles.end(),
                                 [](const auto& a, const auto& b) { return a.fileSize < b.fileSize; });
    }
};

TEST_F(BadServer, ATricklingBodyTimesOutWithinItsWindow) {
    auto package = updatedPackage();
    const auto& file = biggest();
    ASSERT_GT(file.fileSize, 2048u);
    server->setFault("/" + file.fileName, Fault{Kind::Trickle, 200, -1, 100, 2});
    const auto start = Clock::now();
    const std::string error = downloadError(*package, 1);
    EXPECT_THAT(error, HasSubstr("too slow"));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(6));
    EXPECT_FALSE(fs::exists(cacheFiles() / file.fileName));
}

TEST_F(BadServer, ADeclaredLengthPastTheManifestSizeFailsAtOnce) {
    auto package = updatedPackage();
    const auto& file = manifest.bundles.front();
    Fault overlong{Kind::Overlong};
    overlong.extraBytes = 1;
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
    fs::create_symlink("/dev/full", temp);
    auto same = package->updatePackageManifestAsync("1.0.0");
    EXPECT_TRUE(run(same).succeeded()) << same->error();

    buildVersion("2.0.0");
    auto newer = package->updatePackageManifestAsync("2.0.0");
    EXPECT_FALSE(run(newer).succeeded());
    EXPECT_THAT(newer->error(), HasSubstr("cannot write " + (cache / "ActiveVersion").string() +
                                          ": No space left on device"));
    EXPECT_EQ(readText(cache / "ActiveVersion"), "1.0.0");
    EXPECT_FALSE(fs::exists(temp)) << "the failed write removes its temporary file";
}

TEST_F(BadServer, ADownloadThatCannotBeWrittenSaysWhy) {
    respkg::HttpClient http;
    const fs::path target = root / "full.part";
    fs::create_symlink("/dev/full", target);
    server->setFile("/big", std::string(300000, 'x'));
    respkg::HttpRequest request;
    request.url = server->baseUrl() + "/big";
    request.toFile = target;
    std::optional<respkg::HttpResult> result;
    http.start(request, [&](respkg::HttpResult&& r) { result = std::move(r); });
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
    const std::vector<fs::path> leftovers = {cache / "Temp/4242_1.part", cache / "ActiveVersion.tmp4242",
                                             cache / "Manifests/DefaultPackage_1.0.0.json.tmp99"};
    for (const auto& path : leftovers)
        writeText(path, "half");
    writeText(cache / "Files/kept.bundle", "kept");
    buildVersion("1.0.0");
    hostPackage();
    for (const auto& path : leftovers)
        EXPECT_FALSE(fs::exists(path)) << path;
    EXPECT_TRUE(fs::exists(cache / "Files/kept.bundle"));
}

TEST_F(BadServer, ASecondOwnerOfTheCacheFolderGetsAClearError) {
    buildVersion("1.0.0");
    const fs::path cache = root / "data/DefaultPackage";
    fs::create_directories(cache);
    // Another process's lock, taken the way the package takes its own.
    const int other = ::open((cache / "Lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    auto package = system->createPackage("DefaultPackage");
    const auto params = [&] {
        return respkg::InitializeParameters::host(std::make_shared<XorDecryption>(testKey), nullptr,
                                                  std::make_shared<FolderRemote>(server->baseUrl()));
    };
    auto refused = package->initializeAsync(params());
    EXPECT_FALSE(run(refused).succeeded());
    EXPECT_EQ(refused->error(), "the package cache " + cache.string() + " is in use by another process");
    ::close(other);
    auto taken = package->initializeAsync(params());
    EXPECT_TRUE(run(taken).succeeded()) << taken->error();
}

} // namespace
