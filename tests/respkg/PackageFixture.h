// Shared test setup: a temporary folder tree, an engine, a resource system, a loopback server holding a
// built package, and helpers that update the system until an operation is done.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/engine/Engine.h"
#include "platform/respkg/Crc32.h"
#include "platform/respkg/ResourcePackage.h"
#include "platform/respkg/ResourceSystem.h"
#include "tests/respkg/TestServer.h"
#include "tests/support/TestFiles.h"
#include "tools/content_builder/ContentBuilder.h"

namespace testing_support {

namespace fs = std::filesystem;

inline fs::path makeTempDir() {
    return testfiles::makeTempDir("respkg-test");
}
using testfiles::readText;
using testfiles::writeText;

// SetUp registers this type as "TestRecord" with the field "value", and writeContent repeats both
// strings in its JSON, so a rename has to touch all three places.
class TestRecord : public engine::ConfigRecord {
public:
    int value = 0;
};

// Addresses <base>/<file>, like the update flow's remote service.
class FolderRemote : public respkg::RemoteAddressService {
public:
    // Takes the base without a trailing slash, since both getters insert one before the file name.
    explicit FolderRemote(std::string base) : base_(std::move(base)) {}
    std::string GetRemoteMainURL(const std::string& fileName) override { return base_ + "/" + fileName; }
    std::string GetRemoteFallbackURL(const std::string& fileName) override { return base_ + "/" + fileName; }

private:
    std::string base_;
};

// Descrambles with a key through a stream that flips its whole buffer on every read.
class XorStream : public respkg::FileStream {
public:
    // XOR with one key undoes itself: with 0x3C, 'h' (0x68) is stored as 0x54, and reading 0x54
    // gives 0x68 again.
    XorStream(const fs::path& path, std::uint8_t key) : FileStream(path, respkg::FileMode::Open), key_(key) {}
    std::int32_t Read(std::vector<std::uint8_t>& array, std::int32_t offset, std::int32_t count) override {
        const auto n = FileStream::Read(array, offset, count);
        for (auto& b : array)
            b ^= key_;
        return n;
    }

private:
    std::uint8_t key_;
};

// Both load methods open their own XorStream on the file, hand it out through `stream` and let
// BundleLoader read the bundle through it. The key has to equal the one the content was built
// with.
class XorDecryption : public respkg::BundleDecryptionService {
public:
    explicit XorDecryption(std::uint8_t key) : key_(key) {}
    std::shared_ptr<respkg::Bundle> LoadAssetBundle(respkg::DecryptFileInfo info,
                                                    std::shared_ptr<respkg::FileStream>& stream) override {
        auto s = std::make_shared<XorStream>(info.fileLoadPath, key_);
        // Set before loading, so the caller shares ownership even if the load fails. The loader
        // gets a plain reference and the local pointer ends with this method, so afterwards the
        // caller's pointer has to keep the stream alive.
        stream = s;
        return respkg::BundleLoader::loadFromStream(*s, info.contentCrc, 4096);
    }
    std::shared_ptr<respkg::BundleLoadRequest>
    LoadAssetBundleAsync(respkg::DecryptFileInfo info, std::shared_ptr<respkg::FileStream>& stream) override {
        ++asyncLoads;
        auto s = std::make_shared<XorStream>(info.fileLoadPath, key_);
        stream = s;
        return respkg::BundleLoader::loadFromStreamAsync(s, info.contentCrc, 4096);
    }
    int asyncLoads = 0;

private:
    std::uint8_t key_;
};

// Answers by file name alone and ignores the other two arguments. With an empty set the answer is
// no for every file; a test fills `names` after a build, because the file names come from the
// built manifest.
class SetQuery : public respkg::BuiltinFileQueryService {
public:
    bool Query(const std::string&, const std::string& fileName, const std::string&) override {
        return names.contains(fileName);
    }
    std::set<std::string> names;
};

inline constexpr std::uint8_t testKey = 0x3C;

// Writes the sample content of version `version` (the text asset carries the version).
inline void writeContent(const fs::path& root, const std::string& version) {
    // Just this file and HotUpdate.dll.bytes contain the version, so the other samples are the
    // same in every version built.
    writeText(root / "Assets/Text/hello.txt", "hello " + version);
    writeText(root / "Assets/Text/notes.txt", "notes");
    writeText(root / "Assets/Config/Game.asset.record.json",
              R"({"type": "TestRecord", "fields": {"value": 7}})");
    writeText(root / "Assets/Scenes/Start.scene.json", R"({"name": "Start", "objects": [{"name": "Root"}]})");
    writeText(root / "Assets/Prefabs/Box.template.json", R"({"name": "Box", "active": true})");
    writeText(
        root / "Assets/UI/Icons.spritesheet.json",
        R"({"texture": {"width": 64, "height": 64}, "sprites": [{"name": "star", "x": 0, "y": 0, "width": 8, "height": 8}]})");
    writeText(root / "Assets/Codes/HotUpdate.dll.bytes", std::string(3000, 'c') + version);
}

// Everything lives under `root`: a content folder per version as build input, `server` for the
// build output, `streaming` and `builtin` for built-in files, `data` for what the system stores.
// Operations advance through system->update(), which run() calls until they are done.
class PackageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root = makeTempDir();
        engine::EngineSettings settings;
        settings.builtinRoot = root / "builtin";
        settings.streamingAssetsRoot = root / "streaming";
        settings.dataRoot = root / "data";
        settings.clock = std::make_shared<engine::ManualClock>();
        engineInstance = std::make_unique<engine::Engine>(settings);
        engineInstance->records().add<TestRecord>("TestRecord").field("value", &TestRecord::value);
        server = std::make_unique<TestServer>(root / "server");
        startSystem();
    }
    // Releases in the reverse order of SetUp and removes the folder last. The error_code overload
    // keeps a failed removal from throwing.
    void TearDown() override {
        system.reset();
        server.reset();
        engineInstance.reset();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    void startSystem() {
        // Destroys the old system before the new one is constructed; the assignment alone would
        // let both exist for a moment over the same data folder. The folder stays, so a second
        // call acts as a restart with the cache kept.
        system.reset();
        system = std::make_unique<respkg::ResourceSystem>(
            respkg::ResourceSystem::settingsFor(root / "data", root / "streaming"));
    }

    respkg::PackageManifest buildVersion(const std::string& version, std::vector<std::string> builtin = {}) {
        const fs::path content = root / ("content-" + version);
        writeContent(content, version);
        // Runs after writeContent, so it can replace sample files as well as add some. The check
        // is needed because calling an empty std::function throws.
        if (extraContent) extraContent(content);
        contentbuilder::BuildOptions options;
        options.contentRoot = content;
        options.version = version;
        options.outputDir = root / "server";
        options.encryptPrefixes = {"Assets/Codes"};
        options.key = key;
        options.streamingAssetsRoot = root / "streaming";
        options.builtinPrefixes = std::move(builtin);
        options.builtinResourcesRoot = root / "builtin";
        options.buildPipeline = "BuiltinBuildPipeline";
        return contentbuilder::build(options);
    }

    template <class Op>
    Op& run(const std::shared_ptr<Op>& op, int maxUpdates = 4000) {
        // An operation that is already done gets no update at all, and no wait follows the update
        // that finishes it. By default a stuck operation ends the loop after 4000 rounds instead
        // of hanging the test.
        for (int i = 0; i < maxUpdates && !op->isDone(); ++i) {
            system->update();
            if (!op->isDone()) system->waitForNetwork(2);
        }
        // Has to be EXPECT, because a failing ASSERT returns void and this method returns a value.
        // The caller gets the unfinished operation back, and the reference is valid only while
        // some shared pointer holds it.
        EXPECT_TRUE(op->isDone()) << "operation did not finish";
        return *op;
    }

    std::shared_ptr<respkg::ResourcePackage>
    hostPackage(std::shared_ptr<respkg::BuiltinFileQueryService> query = nullptr) {
        // The name has to match the folder in cacheFiles() and the manifest that serveFiles
        // writes.
        auto package = system->createPackage("DefaultPackage");
        auto init = package->initializeAsync(
            respkg::InitializeParameters::host(std::make_shared<XorDecryption>(testKey), std::move(query),
                                               std::make_shared<FolderRemote>(server->baseUrl())));
        EXPECT_TRUE(run(init).succeeded()) << init->error();
        return package;
    }

    // Version request and manifest update to the server's latest version.
    void updateToLatest(respkg::ResourcePackage& package) {
        auto version = package.requestPackageVersionAsync();
        // A failing ASSERT leaves just this method; the calling test goes on.
        ASSERT_TRUE(run(version).succeeded()) << version->error();
        auto update = package.updatePackageManifestAsync(version->packageVersion());
        ASSERT_TRUE(run(update).succeeded()) << update->error();
    }

    // Builds version 1.0.0 into `manifest`, then initialises and updates the host package.
    std::shared_ptr<respkg::ResourcePackage> updatedPackage() {
        manifest = buildVersion("1.0.0");
        auto package = hostPackage();
        updateToLatest(*package);
        return package;
    }

    // The updated host package (see updatedPackage) with all its files downloaded.
    std::shared_ptr<respkg::ResourcePackage> downloadedPackage() {
        auto package = updatedPackage();
        auto downloader = package->createResourceDownloader(10, 0, 10);
        downloader->beginDownload();
        EXPECT_TRUE(run(downloader).succeeded());
        return package;
    }

    fs::path cacheFiles() const { return root / "data" / "DefaultPackage" / "Files"; }

    // Serves the manifest of `version` listing one bundle per file (name, bytes) and the files beside it.
    void serveFiles(const std::string& version,
                    const std::vector<std::pair<std::string, std::string>>& files) {
        // Puts the manifest together by hand instead of through the builder. Its asset list is
        // empty, so it suits downloads rather than loading by location.
        nlohmann::ordered_json bundles = nlohmann::ordered_json::array();
        for (const auto& [file, bytes] : files) {
            server->setFile("/" + file, bytes);
            const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
            // The size is read before the push, so names run b0, b1, b2. Size and CRC come from
            // the bytes given to the server and therefore agree with them.
            bundles.push_back({{"name", "b" + std::to_string(bundles.size())},
                               {"file", file},
                               {"size", bytes.size()},
                               {"crc", respkg::crc32Of(std::span(data, bytes.size()))},
                               {"contentCrc", 0},
                               {"encrypted", false}});
        }
        server->setFile("/DefaultPackage_" + version + ".json",
                        nlohmann::ordered_json{{"format", 1},
                                               {"package", "DefaultPackage"},
                                               {"version", version},
                                               {"bundles", bundles},
                                               {"assets", nlohmann::ordered_json::array()}}
                            .dump());
    }

    // Filled by updatedPackage or by the test itself, and used to look up bundle file names;
    // buildVersion returns its manifest without storing it here.
    respkg::PackageManifest manifest;
    // Writes more files into each version's content folder before it is built.
    std::function<void(const fs::path&)> extraContent;

    // Used by buildVersion, while hostPackage decrypts with testKey whatever this holds; changing
    // it before a build gives encrypted bundles that the host package's key does not fit.
    std::uint8_t key = testKey;
    fs::path root;
    std::unique_ptr<engine::Engine> engineInstance;
    std::unique_ptr<TestServer> server;
    std::unique_ptr<respkg::ResourceSystem> system;
};

} // namespace testing_support
