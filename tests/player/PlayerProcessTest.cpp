// The player executable as a person runs it: against a loopback resource server, reading the status area
// from its output and answering boxes on its standard input.
#include <csignal>
#include <filesystem>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/player/PlayerFixture.h"
#include "tests/player/TerminalProcess.h"

namespace playertest {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

TEST_F(PlayerProcessTest, EnterRetriesAFailedVersionRequestAndATypedPathStartsTheDownload) {
    const std::string versionFile = packageFolder + "/DefaultPackage.version";
    start(contentBuild / "server");
    server->setFault(versionFile, {testing_support::TestServer::FaultKind::Status, 503, 1});

    expectOutput("[screen] box: Failed to update static version, please check the network status.   "
                 "[Enter] OK\n");
    child->send("\n");
    expectOutput("[screen] box: Found update patch files, Version 1.0.1, Total szie 0.1MB   [Enter] OK\n");
    // The hidden template box of the same name is still in the window: the typed path reaches the shown one.
    const std::string path = "Canvas/PatchWindow/UIWindow/MessgeBox/btn_ok";
    expectOutput("player: the update window waits for: press " + path + "\n");
    child->send("press " + path + "\n");
    expectOutput("HotUpdateMain: game code running: Welcome to Quellhaven (package 1.0.1)");

    EXPECT_EQ(child->waitForExit(), 0) << child->transcript();
    EXPECT_EQ(server->requestsFor(versionFile), 2);
    EXPECT_THAT(child->output(), HasSubstr("[screen] [####################] 100%  Clear Unused Cache Files"));
    EXPECT_THAT(child->errors(), HasSubstr("[warning] package version request failed: HTTP status 503"));
    EXPECT_THAT(child->errors(), Not(HasSubstr("no active button"))) << child->transcript();
    EXPECT_THAT(child->errors(), Not(HasSubstr("[error]"))) << child->transcript();
}

TEST_F(PlayerProcessTest, GameCodeTheRuntimeRefusesStopsThePlayerAtOnceWithTheError) {
    // Version 1.0.2 on the server: the sample content with bytes in place of the game-code library.
    start(serverWithVersion([](const fs::path& content) {
              testfiles::writeText(content / "Assets/AssetBundle/Codes/HotUpdate.dll.bytes", "not a library");
          }),
          {"--auto-confirm"});
    EXPECT_EQ(child->waitForExit(), 1) << child->transcript();
    const std::string stop =
        "CheckUpdate stopped: assembly HotUpdate.dll.bytes: the bytes are not a shared library (13 bytes, "
        "no ELF header)\n";
    EXPECT_THAT(child->errors(), HasSubstr("[error] " + stop)) << child->transcript();
    // Shown in the status area, and no frame runs after it.
    EXPECT_THAT(child->output(), HasSubstr("[screen] " + stop + "[info] frames run: "))
        << child->transcript();
    EXPECT_THAT(child->output(), Not(HasSubstr("HotUpdateMain:")));
    EXPECT_THAT(child->errors(), Not(HasSubstr("frame limit")));
}

TEST_F(PlayerProcessTest, TheBarMovesAsTheFilesOfALongDownloadArrive) {
    // An application that ships nothing: the four bundles of 1.0.1 come from the server, one after another.
    const fs::path content = root / "content";
    fs::create_directories(content / "builtin");
    fs::create_directories(content / "streaming");
    for (const char* name :
         {"FirstScene.scene.json", "PatchWindow.template.json", "MessageBox.template.json"})
        fs::copy_file(contentBuild / "player" / "builtin" / name, content / "builtin" / name);
    server = std::make_unique<testing_support::TestServer>(contentBuild / "server");
    int delay = 0;
    for (const auto& entry : fs::directory_iterator(contentBuild / "server" / packageFolder.substr(1)))
        if (entry.path().extension() == ".bundle")
            server->setFault(packageFolder + "/" + entry.path().filename().string(),
                             {testing_support::TestServer::FaultKind::Delay, 200, 1, delay += 250});
    child = std::make_unique<ChildProcess>(
        std::vector<std::string>{player, "--content", content.string(), "--data", (root / "data").string(),
                                 "--server", server->baseUrl(), "--auto-confirm"});
    for (const char* step :
         {"[screen] [--------------------] 0%  0/4 ", "[screen] [#####---------------] 25%  1/4 ",
          "[screen] [##########----------] 50%  2/4 ", "[screen] [###############-----] 75%  3/4 "})
        expectOutput(step);
    EXPECT_EQ(child->waitForExit(), 0) << child->transcript();
}

TEST_F(PlayerProcessTest, AFailedDownloadIsLoggedWithItsReasonBesideTheBoxThatNamesTheFile) {
    const std::string bundle = "assets_scenes_updatescene_ea48ee09.bundle";
    start(contentBuild / "server");
    server->setFault(packageFolder + "/" + bundle, {testing_support::TestServer::FaultKind::Status, 404});
    expectOutput("[screen] box: Found update patch files, Version 1.0.1, Total szie 0.1MB   [Enter] OK\n");
    child->send("\n");
    expectOutput("[screen] box: Failed to download file : " + bundle + "   [Enter] OK\n");
    child->send("quit\n");
    EXPECT_EQ(child->waitForExit(), 0) << child->transcript();
    EXPECT_THAT(child->errors(),
                HasSubstr("[warning] player: download of " + bundle + " failed: HTTP status 404\n"));
    EXPECT_THAT(child->output(), HasSubstr("[info] player: quit by the user before the game code ran\n"));
}

// Files of `folder` (recursively; none when it does not exist), for what a run left in the cache.
std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> files;
    std::error_code missing;
    for (const auto& entry : fs::recursive_directory_iterator(folder, missing))
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), folder).string());
    return files;
}

TEST_F(PlayerProcessTest, CtrlCInTheMiddleOfADownloadEndsTheRunAndLeavesNoHalfWrittenFile) {
    server = std::make_unique<testing_support::TestServer>(contentBuild / "server");
    const std::string bundle = packageFolder + "/assets_scenes_updatescene_ea48ee09.bundle";
    server->setFault(bundle, {testing_support::TestServer::FaultKind::Trickle, 200, -1, 100, 8});
    const fs::path cache = root / "data" / "DefaultPackage";
    child = std::make_unique<ChildProcess>(
        std::vector<std::string>{player, "--content", (contentBuild / "player").string(), "--data",
                                 (root / "data").string(), "--server", server->baseUrl(), "--auto-confirm"});
    expectOutput("[screen] [--------------------] 0%  0/1 ");
    // The body trickles in for seconds; the transfer has its temporary file.
    for (int i = 0; i < 200 && filesIn(cache / "Temp").empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_THAT(filesIn(cache / "Temp"), testing::SizeIs(1)) << child->transcript();

    child->signal(SIGINT);
    EXPECT_EQ(child->waitForExit(), 128 + SIGINT) << child->transcript();
    EXPECT_THAT(child->output(), HasSubstr("[info] player: stopped by Ctrl-C\n"));
    EXPECT_THAT(filesIn(cache / "Temp"), testing::IsEmpty());
    EXPECT_THAT(filesIn(cache / "Files"), testing::IsEmpty());
}

TEST_F(PlayerProcessTest, OnATerminalTheStatusAreaIsRedrawnInPlaceBelowTheLog) {
    server = std::make_unique<testing_support::TestServer>(contentBuild / "server");
    TerminalProcess terminal({player, "--content", (contentBuild / "player").string(), "--data",
                              (root / "data").string(), "--server", server->baseUrl(), "--auto-confirm"},
                             40);
    ASSERT_EQ(terminal.runToExit(), 0) << terminal.output();
    const std::string& out = terminal.output();
    EXPECT_THAT(out, Not(HasSubstr("[screen]")));
    // The box line, its text cut to fit the 40 columns less one, drawn below the log and taken away before
    // the next log line (cursor up over the area's lines, clear to the end of the screen).
    const std::string area =
        "[--------------------] 0%  Create Packa\r\nbox: Found update patch f…   [Enter] OK\r\n";
    EXPECT_THAT(out, HasSubstr("\x1b[J" + area)) << out;
    EXPECT_THAT(out, HasSubstr(area + "\r\x1b[2A\x1b[J[info] ")) << out;
    EXPECT_THAT(out, HasSubstr("[info] HotUpdateMain: game code running"));
}

struct CommandLineCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* out;
    const char* err;
};

void PrintTo(const CommandLineCase& c, std::ostream* out) {
    *out << c.name;
}

class PlayerCommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(PlayerCommandLineTest, AnswersWithUsageOrNamesTheBadFlag) {
    const CommandLineCase& c = GetParam();
    std::vector<std::string> argv = {player};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ChildProcess process(argv);
    EXPECT_EQ(process.waitForExit(), c.status) << process.transcript();
    EXPECT_THAT(process.output(), HasSubstr(c.out)) << process.transcript();
    EXPECT_THAT(process.errors(), HasSubstr(c.err)) << process.transcript();
}

INSTANTIATE_TEST_SUITE_P(
    Flags, PlayerCommandLineTest,
    testing::Values(
        CommandLineCase{"Help", {"--help"}, 0, "usage: player [--content DIR]", ""},
        CommandLineCase{"HelpTellsTheFrameLimitDefault", {"--help"}, 0, "whole number (default: none,", ""},
        CommandLineCase{
            "HelpTellsTheExitStatuses", {"--help"}, 0, "Exit status: 0 the game code or the user quit;", ""},
        CommandLineCase{"FramesNotANumber",
                        {"--frames", "x"},
                        2,
                        "",
                        "player: --frames needs a positive whole number, not 'x'\nusage: player"},
        CommandLineCase{
            "FramesZero", {"--frames", "0"}, 2, "", "--frames needs a positive whole number, not '0'"},
        CommandLineCase{"FramesTrailing", {"--frames", "12k"}, 2, "", "not '12k'"},
        CommandLineCase{"UnknownFlag", {"--auto", "--help"}, 2, "", "player: unknown option '--auto'"},
        CommandLineCase{"MissingValue", {"--server"}, 2, "", "player: --server needs a value"},
        CommandLineCase{
            "FlagInPlaceOfAValue", {"--data", "--auto-confirm"}, 2, "", "player: --data needs a value"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace playertest
