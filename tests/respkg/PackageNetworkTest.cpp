/*
 * Runs the package client against a loopback HTTP server and checks both what it reports and what
 * it leaves on disk. A test builds a version into the served folder, starts an operation, hands it
 * to run, and then compares the result with the server's request records and the files under
 * data/DefaultPackage. Faults belong to a URL path and stay until they are replaced, used up or
 * cleared, so tests with several rounds clear them in between. Request counts survive that
 * clearing, which is why some expectations add up over several downloaders.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/respkg/Crc32.h"
#include "tests/respkg/PackageFixture.h"

namespace {

using namespace testing_support;
using Fault = TestServer::Fault;
using Kind = TestServer::FaultKind;

class PackageNetwork : public PackageFixture {};

// The package version is plain text fetched from one fixed path. The three rounds cover a good
// answer, an HTTP error and a well-delivered answer with unusable text.
TEST_F(PackageNetwork, VersionRequestBustsCachesAndReportsFailures) {
    buildVersion("1.0.0");
    auto package = hostPackage();
    auto version = package->requestPackageVersionAsync();
    ASSERT_TRUE(run(version).succeeded()) << version->error();
    EXPECT_EQ(version->packageVersion(), "1.0.0");
    // targets() keeps the query string, while files and faults are looked up by path alone, so the
    // number after the question mark makes the address new without changing what the server
    // answers.
    EXPECT_THAT(server->targets(),
                testing::Contains(testing::MatchesRegex("/DefaultPackage\\.version\\?[0-9]+")));

    // times stays at its default of -1, so the fault hits every request for this path until it is
    // cleared.
    server->setFault("/DefaultPackage.version", Fault{Kind::Status, 503});
    auto failed = package->requestPackageVersionAsync();
    EXPECT_FALSE(run(failed).succeeded());
    EXPECT_THAT(failed->error(), testing::HasSubstr("503"));

    // A Status fault is answered before the body is looked at, so the text set next would not be
    // served while the 503 stands.
    server->clearFaults();
    // An in-memory file wins over the served folder. The version becomes part of the manifest's
    // file name, so one with path separators could lead out of the Manifests folder.
    server->setFile("/DefaultPackage.version", "../../etc");
    auto escaping = package->requestPackageVersionAsync();
    EXPECT_FALSE(run(escaping).succeeded());
    EXPECT_THAT(escaping->error(), testing::HasSubstr("invalid package version"));
}

TEST_F(PackageNetwork, ManifestUpdateSavesTheManifestAndTheActiveVersion) {
    buildVersion("1.0.0");
    auto package = hostPackage();
    updateToLatest(*package);
    EXPECT_EQ(package->packageVersion(), "1.0.0");
    // The downloaded text is saved as it arrived, and nothing of the download stays in Temp/.
    EXPECT_EQ(readText(root / "data/DefaultPackage/Manifests/DefaultPackage_1.0.0.json"),
              readText(root / "server/DefaultPackage_1.0.0.json"));
    EXPECT_EQ(readText(root / "data/DefaultPackage/ActiveVersion"), "1.0.0");
    // is_empty throws for a path that does not exist, so this also requires the Temp folder to be
    // there.
    EXPECT_TRUE(fs::is_empty(root / "data/DefaultPackage/Temp"));
}

// Each case is served as the manifest of 2.0.0 and has to fail with its own message. After the
// loop the disk must look as if no update had been tried.
TEST_F(PackageNetwork, BrokenManifestsFailTheUpdateAndWriteNothing) {
    buildVersion("1.0.0");
    const std::string good = readText(root / "server/DefaultPackage_1.0.0.json");
    // Changes only the version and the first bundle's file name in a manifest that is otherwise
    // valid. The version then matches the one requested, which leaves the name as the only thing
    // to refuse.
    const auto withFile = [&](const std::string& name) {
        auto json = nlohmann::ordered_json::parse(good);
        json["version"] = "2.0.0";
        json["bundles"][0]["file"] = name;
        return json.dump();
    };
    // The body is what the server holds, the fault is what it does to that body on the way, and
    // expected is a part of the error text.
    struct Case {
        std::string body;
        std::optional<Fault> fault;
        std::string expected;
    };
    // Each body isolates one check: half of the text cannot be parsed, the unchanged text still
    // says 1.0.0 while 2.0.0 is asked for, and the two fine.bundle rows hold a valid manifest, so
    // their failure can come only from the transfer.
    const std::vector<Case> cases = {
        {withFile("/tmp/evil.bundle"), std::nullopt, "\"/tmp/evil.bundle\""},
        {withFile("../../outside.bundle"), std::nullopt, "\"../../outside.bundle\""},
        {withFile("a//b.bundle"), std::nullopt, "\"a//b.bundle\""},
        // Names the content builder refuses: a decoding server could resolve the first outside its folder.
        {withFile("ok%2F..%2F..%2Fpct.bundle"), std::nullopt,
         "manifest bundle 0 \"file\" is not a package file name (character that a file address cannot "
         "carry): "
         "\"ok%2F..%2F..%2Fpct.bundle\""},
        {withFile("a b.bundle"), std::nullopt,
         "(character that a file address cannot carry): \"a b.bundle\""},
        {withFile("a#b.bundle"), std::nullopt,
         "(character that a file address cannot carry): \"a#b.bundle\""},
        {withFile("a?b.bundle"), std::nullopt,
         "(character that a file address cannot carry): \"a?b.bundle\""},
        {good.substr(0, good.size() / 2), std::nullopt, "not valid JSON"},
        {good, std::nullopt, "manifest is of DefaultPackage 1.0.0, expected DefaultPackage 2.0.0"},
        {withFile("fine.bundle"), Fault{Kind::Truncate}, "manifest download failed"},
        {withFile("fine.bundle"), Fault{Kind::Status, 404}, "404"},
    };
    auto package = hostPackage();
    for (const auto& c : cases) {
        // Without this, a case that sets no fault would run under the one left by the case before
        // it.
        server->clearFaults();
        server->setFile("/DefaultPackage_2.0.0.json", c.body);
        if (c.fault) server->setFault("/DefaultPackage_2.0.0.json", *c.fault);
        auto update = package->updatePackageManifestAsync("2.0.0");
        EXPECT_FALSE(run(update).succeeded());
        EXPECT_THAT(update->error(), testing::HasSubstr(c.expected));
        EXPECT_TRUE(fs::is_empty(root / "data/DefaultPackage/Temp")) << c.expected;
    }
    // A good manifest that cannot be saved fails the same way.
    server->clearFaults();
    server->setFile("/DefaultPackage_2.0.0.json", withFile("fine.bundle"));
    // A plain file in the folder's place stops the write even for a user whom permission bits
    // would not stop.
    writeText(root / "data/DefaultPackage/Manifests", "a file where the folder belongs");
    auto unsaved = package->updatePackageManifestAsync("2.0.0");
    EXPECT_FALSE(run(unsaved).succeeded());
    EXPECT_THAT(unsaved->error(),
                testing::HasSubstr("cannot write " + (root / "data/DefaultPackage/Manifests").string()));
    EXPECT_TRUE(fs::is_empty(root / "data/DefaultPackage/Temp"));
    // Takes the blocking file away, so that the check below tells whether an update created the
    // folder.
    fs::remove(root / "data/DefaultPackage/Manifests");

    EXPECT_FALSE(fs::exists(root / "data/DefaultPackage/Manifests"));
    EXPECT_FALSE(fs::exists(root / "data/DefaultPackage/ActiveVersion"));
    EXPECT_FALSE(fs::exists(root / "tmp/evil.bundle"));
    EXPECT_FALSE(fs::exists(root / "outside.bundle"));
    // A failed update leaves the package without a manifest, not with a partly read one.
    EXPECT_EQ(package->manifest(), nullptr);
}

// The tests name bundles by their index in the manifest. Both helpers use at(), so an index past
// the end throws. One fileName serves as the URL path on the server and as the name in the cache
// folder.
class Downloads : public PackageFixture {
protected:
    std::string urlPath(int bundle) const { return "/" + manifest.bundles.at(bundle).fileName; }
    bool cached(int bundle) const { return fs::exists(cacheFiles() / manifest.bundles.at(bundle).fileName); }
};

TEST_F(Downloads, AtMostNTransfersAtOnceAndEveryFileCachedAndChecked) {
    auto package = updatedPackage();
    // The server counts a request as active only until the hold is over, before the body goes out.
    // Without the hold, requests would hardly overlap and the highest count could stay at 1.
    server->setHoldMs(40);
    auto downloader = package->createResourceDownloader(2, 0, 10);
    ASSERT_EQ(downloader->totalDownloadCount(), static_cast<int>(manifest.bundles.size()));
    std::vector<std::pair<int, std::int64_t>> progress;
    // The callback captures locals by reference, so they have to live until the download has
    // ended.
    downloader->setProgressCallback([&](int total, int count, std::int64_t totalBytes, std::int64_t bytes) {
        EXPECT_EQ(total, downloader->totalDownloadCount());
        EXPECT_EQ(totalBytes, downloader->totalDownloadBytes());
        progress.emplace_back(count, bytes);
    });
    downloader->beginDownload();
    ASSERT_TRUE(run(downloader).succeeded()) << downloader->error();
    EXPECT_LE(server->maxConcurrent(), 2);
    // Reaching exactly 2 shows that the limit is used as well as kept.
    EXPECT_EQ(server->maxConcurrent(), 2);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(),
              std::make_pair(downloader->totalDownloadCount(), downloader->totalDownloadBytes()));
    for (std::size_t i = 0; i < manifest.bundles.size(); ++i) {
        const auto& bundle = manifest.bundles[i];
        // The checksum is taken from the file on disk, so it covers the stored bytes and not just
        // the received ones.
        EXPECT_EQ(respkg::crc32OfFile(cacheFiles() / bundle.fileName), bundle.fileCrc);
    }
    // A new downloader lists only what the cache lacks, which is nothing by now.
    EXPECT_EQ(package->createResourceDownloader(10, 3)->totalDownloadCount(), 0);
}

TEST_F(Downloads, AFailingFileIsTriedOnePlusMTimes) {
    auto package = updatedPackage();
    // The fault is used up after two requests: 500, 500, then the real file. That makes 3
    // requests, within the 1 + 3 tries allowed.
    server->setFault(urlPath(0), Fault{Kind::Status, 500, 2});
    auto recovering = package->createResourceDownloader(4, 3, 10);
    recovering->beginDownload();
    EXPECT_TRUE(run(recovering).succeeded()) << recovering->error();
    EXPECT_EQ(server->requestsFor(urlPath(0)), 3);

    // With its cached file gone, bundle 0 is the only one the next downloader has to fetch.
    fs::remove(cacheFiles() / manifest.bundles[0].fileName);
    server->setFault(urlPath(0), Fault{Kind::Status, 500});
    auto failing = package->createResourceDownloader(4, 3, 10);
    ASSERT_EQ(failing->totalDownloadCount(), 1);
    int errors = 0;
    // Four tries fail, but the callback runs once, after the last of them.
    failing->setErrorCallback([&](std::string file, std::string error) {
        ++errors;
        EXPECT_EQ(file, manifest.bundles[0].fileName);
        EXPECT_THAT(error, testing::HasSubstr("500"));
    });
    failing->beginDownload();
    EXPECT_FALSE(run(failing).succeeded());
    EXPECT_EQ(errors, 1);
    // The 3 requests of the first downloader still count, and the second adds 1 + 3 tries, giving
    // 7.
    EXPECT_EQ(server->requestsFor(urlPath(0)), 3 + 4);
}

TEST_F(Downloads, OneErrorCallbackNamingTheFirstFailureAndFinishedFilesStayCached) {
    auto package = updatedPackage();
    ASSERT_GE(manifest.bundles.size(), 5u);
    // WrongBytes changes one byte in the middle and keeps the length, so only the checksum can
    // tell.
    server->setFault(urlPath(1), Fault{Kind::WrongBytes});
    server->setFault(urlPath(3), Fault{Kind::Drop});
    // One transfer at a time makes the order certain: bundle 0 is stored, bundle 1 fails both its
    // tries, and bundles 2 and 3 are not reached.
    auto downloader = package->createResourceDownloader(1, 1, 10);
    std::vector<std::string> failures;
    downloader->setErrorCallback(
        [&](std::string file, std::string error) { failures.push_back(file + ": " + error); });
    downloader->beginDownload();
    EXPECT_FALSE(run(downloader).succeeded());
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_THAT(failures[0], testing::StartsWith(manifest.bundles[1].fileName + ": CRC mismatch"));
    EXPECT_TRUE(cached(0));
    EXPECT_FALSE(cached(1));
    EXPECT_EQ(server->requestsFor(urlPath(2)), 0) << "no file starts after a file failed all its tries";
    // The existence test comes first because is_empty would throw on a missing folder.
    EXPECT_TRUE(!fs::exists(root / "data/DefaultPackage/Temp") ||
                fs::is_empty(root / "data/DefaultPackage/Temp"));

    server->clearFaults();
    auto again = package->createResourceDownloader(10, 3, 10);
    EXPECT_EQ(again->totalDownloadCount(), static_cast<int>(manifest.bundles.size()) - 1);
    again->beginDownload();
    EXPECT_TRUE(run(again).succeeded());
    // The single request is the one from the first downloader; the second took bundle 0 as
    // present.
    EXPECT_EQ(server->requestsFor(urlPath(0)), 1);
}

TEST_F(Downloads, TwoFailuresAtOnceGiveOneErrorCallback) {
    auto package = updatedPackage();
    // Keeps the transfers open together, so that both bad files are under way before either
    // failure is known. Which one is reported then depends on timing, hence AnyOf below.
    server->setHoldMs(20);
    server->setFault(urlPath(1), Fault{Kind::Status, 500});
    server->setFault(urlPath(3), Fault{Kind::Drop});
    auto downloader = package->createResourceDownloader(10, 0, 10);
    std::vector<std::string> failed;
    downloader->setErrorCallback([&](std::string file, std::string) { failed.push_back(file); });
    downloader->beginDownload();
    EXPECT_FALSE(run(downloader).succeeded());
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_THAT(failed[0], testing::AnyOf(manifest.bundles[1].fileName, manifest.bundles[3].fileName));
    EXPECT_THAT(downloader->error(), testing::HasSubstr(failed[0]));
    EXPECT_TRUE(cached(0));
    // With ten slots, bundle 5 starts alongside the failing files, and a transfer already running
    // may still finish and be cached.
    EXPECT_TRUE(cached(5));
}

TEST_F(Downloads, TheCacheNeverHoldsAFileThatFailedItsChecks) {
    auto package = updatedPackage();
    // The three faults differ in what arrives: a full-length body with one changed byte, half of
    // the declared length, and no body bytes at all.
    for (const Fault& fault : {Fault{Kind::WrongBytes}, Fault{Kind::Truncate}, Fault{Kind::Drop}}) {
        server->clearFaults();
        server->setFault(urlPath(0), fault);
        auto downloader = package->createResourceDownloader(10, 0, 10);
        downloader->beginDownload();
        EXPECT_FALSE(run(downloader).succeeded());
        EXPECT_FALSE(cached(0));
        // A fresh downloader still lists bundle 0 first, so the failed file counts as missing.
        EXPECT_EQ(package->createResourceDownloader(10, 0)->files().front().fileName,
                  manifest.bundles[0].fileName);
    }
    // A file that grows past the manifest size is cut off rather than stored.
    server->clearFaults();
    // The server declares the true, longer length here, so the transfer itself is sound and only
    // the size in the manifest is exceeded.
    server->setFile(urlPath(0), std::string(manifest.bundles[0].fileSize + 100, 'x'));
    auto downloader = package->createResourceDownloader(10, 0, 10);
    std::string error;
    downloader->setErrorCallback([&](std::string, std::string e) { error = e; });
    downloader->beginDownload();
    EXPECT_FALSE(run(downloader).succeeded());
    EXPECT_THAT(error, testing::HasSubstr("larger than"));
    EXPECT_FALSE(cached(0));
}

TEST_F(Downloads, ClearingRemovesOnlyUnlistedFilesAndCompletesLateHandlersAtOnce) {
    auto package = updatedPackage();
    auto downloader = package->createResourceDownloader(10, 0, 10);
    downloader->beginDownload();
    ASSERT_TRUE(run(downloader).succeeded());
    writeText(cacheFiles() / "stale_0000.bundle", "old");
    // A file in a subfolder shows that the clearing does not stop at the top level.
    writeText(cacheFiles() / "old/nested.bundle", "old");
    auto clear = package->clearUnusedCacheFilesAsync();
    ASSERT_TRUE(run(clear).succeeded());
    EXPECT_FALSE(fs::exists(cacheFiles() / "stale_0000.bundle"));
    EXPECT_FALSE(fs::exists(cacheFiles() / "old/nested.bundle"));
    for (std::size_t i = 0; i < manifest.bundles.size(); ++i)
        EXPECT_TRUE(cached(static_cast<int>(i)));
    bool called = false;
    // The operation has already ended, so the handler has to run inside this call; nothing drives
    // the operation afterwards.
    clear->onCompleted([&] { called = true; });
    EXPECT_TRUE(called);
}

TEST_F(Downloads, UpdatingToASecondVersionDownloadsOnlyChangedFiles) {
    auto package = updatedPackage();
    auto first = package->createResourceDownloader(10, 0, 10);
    first->beginDownload();
    ASSERT_TRUE(run(first).succeeded());
    // The first version is fully cached at this point, so whatever is listed below comes from
    // differences between the two builds.
    const auto second = buildVersion("2.0.0");
    updateToLatest(*package);
    EXPECT_EQ(package->packageVersion(), "2.0.0");
    auto downloader = package->createResourceDownloader(10, 0, 10);
    std::set<std::string> names;
    for (const auto& f : downloader->files())
        names.insert(f.name);
    EXPECT_EQ(names, (std::set<std::string>{"assets_codes", "assets_text"}));
}

} // namespace
