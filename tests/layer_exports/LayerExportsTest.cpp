// The player as the host of downloaded game code: a module that references one symbol of each object file
// of the layer's libraries loads into it as the game code of a new package version, and runs.
#include <filesystem>
#include <regex>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Main/StartUp/PatchLogic/FsmNode/BundleStream.h"
#include "tests/player/ChildProcess.h"
#include "tests/respkg/TestServer.h"
#include "tests/support/TestFiles.h"
#include "tools/content_builder/ContentBuilder.h"

namespace {

namespace fs = std::filesystem;

TEST(LayerExportsTest, GameCodeReferencingEveryObjectFileOfTheLayerLoadsIntoThePlayer) {
    const fs::path contentBuild = QH_CONTENT_BUILD_DIR;
    const fs::path root = testfiles::makeTempDir("layer-exports-test");
    const fs::path content = root / "content";
    fs::copy(contentBuild / "stage" / "1.0.1", content, fs::copy_options::recursive);
    fs::copy_file(QH_LAYER_PROBE, content / "Assets/AssetBundle/Codes/HotUpdate.dll.bytes",
                  fs::copy_options::overwrite_existing);
    contentbuilder::BuildOptions options;
    options.contentRoot = content;
    options.version = "1.0.2";
    options.outputDir = root / "server/CDN/Quellhaven/Android/1.0";
    options.encryptPrefixes = {"Assets/AssetBundle/Codes"};
    options.key = BundleStream::KEY;
    contentbuilder::build(options);
    {
        testing_support::TestServer server(root / "server");
        playertest::ChildProcess player({QH_PLAYER, "--content", (contentBuild / "player").string(), "--data",
                                         (root / "data").string(), "--server", server.baseUrl(), "--frames",
                                         "100000", "--auto-confirm"});
        const int status = player.waitForExit();
        std::smatch counts;
        const std::string output = player.output();
        ASSERT_TRUE(
            std::regex_search(output, counts, std::regex("layer probe: (\\d+) of (\\d+) symbols resolved")))
            << player.transcript();
        EXPECT_EQ(counts[1], counts[2]);
        EXPECT_GT(std::stoi(counts[2]), 100) << "one symbol of each object file";
        EXPECT_EQ(status, 0) << player.transcript();
        EXPECT_THAT(player.errors(), testing::Not(testing::HasSubstr("[error]"))) << player.transcript();
    }
    fs::remove_all(root);
}

} // namespace
