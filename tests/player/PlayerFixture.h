// The player executable run as a process against a loopback resource server, with its own data folder in
// a temporary folder that the fixture removes.
#pragma once

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Main/StartUp/PatchLogic/FsmNode/BundleStream.h"
#include "platform/respkg/PackageManifest.h"
#include "tests/player/ChildProcess.h"
#include "tests/respkg/TestServer.h"
#include "tests/support/TestFiles.h"
#include "tools/content_builder/ContentBuilder.h"

namespace playertest {

inline const std::filesystem::path contentBuild = QH_CONTENT_BUILD_DIR;
inline const std::string player = QH_PLAYER;
inline const std::string packageFolder = "/CDN/Quellhaven/Android/1.0";

// The bundle files that the sample's manifest of `version` lists.
inline std::vector<std::string> bundleFilesOf(const std::string& version) {
    std::vector<std::string> names;
    const auto manifest = respkg::PackageManifest::parse(testfiles::readText(
        contentBuild / "server" / packageFolder.substr(1) / ("DefaultPackage_" + version + ".json")));
    for (const auto& bundle : manifest.bundles)
        names.push_back(bundle.fileName);
    return names;
}

// The one bundle of the sample's 1.0.1 that 1.0.0 lacks (its name follows its content's hash).
inline std::string changedBundle() {
    const auto before = bundleFilesOf("1.0.0");
    std::vector<std::string> changed;
    for (const std::string& name : bundleFilesOf("1.0.1"))
        if (std::find(before.begin(), before.end(), name) == before.end()) changed.push_back(name);
    EXPECT_EQ(changed.size(), 1u);
    return changed.empty() ? std::string() : changed.front();
}

class PlayerProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::signal(SIGPIPE, SIG_IGN); // a player that already exited must not end the test on a write
        root = testfiles::makeTempDir("player-test");
    }
    void TearDown() override {
        child.reset();
        server.reset();
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    // The player's arguments for a run against `server` with the fixture's data folder, then `extra`.
    std::vector<std::string> playerArgs(std::vector<std::string> extra = {}) const {
        std::vector<std::string> argv = {player,
                                         "--content",
                                         (contentBuild / "player").string(),
                                         "--data",
                                         (root / "data").string(),
                                         "--server",
                                         server->baseUrl()};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return argv;
    }
    // Serves `serverRoot` and starts the player against it.
    void start(const std::filesystem::path& serverRoot, std::vector<std::string> extra = {}) {
        server = std::make_unique<testing_support::TestServer>(serverRoot);
        extra.insert(extra.begin(), {"--frames", "100000"});
        child = std::make_unique<ChildProcess>(playerArgs(extra));
    }
    // A server folder (under the fixture's folder) that holds version 1.0.2: the sample's 1.0.1 content as
    // `change` leaves it.
    std::filesystem::path serverWithVersion(const std::function<void(const std::filesystem::path&)>& change) {
        const std::filesystem::path content = root / "content";
        std::filesystem::copy(contentBuild / "stage" / "1.0.1", content,
                              std::filesystem::copy_options::recursive);
        change(content);
        contentbuilder::BuildOptions options;
        options.contentRoot = content;
        options.version = "1.0.2";
        options.outputDir = root / "server" / packageFolder.substr(1);
        options.encryptPrefixes = {"Assets/AssetBundle/Codes"};
        options.key = BundleStream::KEY;
        contentbuilder::build(options);
        return root / "server";
    }
    // Waits for `text` in the output after the last one waited for.
    void expectOutput(const std::string& text) {
        auto end = child->waitForOutput(text, seen);
        ASSERT_TRUE(end.has_value()) << "no '" << text << "' in\n" << child->transcript();
        seen = *end;
    }

    std::filesystem::path root;
    std::unique_ptr<testing_support::TestServer> server;
    std::unique_ptr<ChildProcess> child;
    std::size_t seen = 0;
};

} // namespace playertest
