// The player run by hand to its end: the end of input, boxes on narrow terminals, a line being typed while
// the area is redrawn, game code that runs the start-up sequence again, a hot-update scene that does not
// load, and quitting.
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/player/PlayerFixture.h"
#include "tests/player/TerminalProcess.h"

namespace playertest {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::Not;

const std::string foundBox = "Found update patch files, Version 1.0.1, Total szie 0.1MB";

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

struct EndOfInputCase {
    const char* name;
    std::vector<std::string> flags;
    std::string input; // sent before the input is closed
    int status;
    std::vector<std::string> said; // in the output or the errors
    bool toldEnd;
};

void PrintTo(const EndOfInputCase& c, std::ostream* out) {
    *out << c.name;
}

class PlayerEndOfInputTest : public PlayerProcessTest, public testing::WithParamInterface<EndOfInputCase> {};

TEST_P(PlayerEndOfInputTest, IsToldOnceAndEndsTheRunWhenABoxWaitsForAnAnswer) {
    const EndOfInputCase& c = GetParam();
    start(contentBuild / "server", c.flags);
    child->send(c.input);
    child->closeInput();
    EXPECT_EQ(child->waitForExit(), c.status) << child->transcript();
    const std::string all = child->output() + child->errors();
    for (const std::string& line : c.said)
        EXPECT_THAT(all, HasSubstr(line)) << child->transcript();
    EXPECT_EQ(occurrences(all, "player: end of input"), c.toldEnd ? 1U : 0U) << child->transcript();
    EXPECT_THAT(child->errors(), Not(HasSubstr("frame limit"))) << child->transcript();
}

INSTANTIATE_TEST_SUITE_P(
    Runs, PlayerEndOfInputTest,
    testing::Values(EndOfInputCase{"ABoxWaits",
                                   {},
                                   "",
                                   1,
                                   {"[info] player: end of input\n",
                                    "[error] player: the input has ended and the box \"" + foundBox +
                                        "\" waits for an answer\n"},
                                   true},
                    EndOfInputCase{"AnUnfinishedLineStillCounts",
                                   {},
                                   "quit",
                                   0,
                                   {"[info] player: end of input\n",
                                    "[info] player: quit by the user before the game code ran\n"},
                                   true},
                    EndOfInputCase{
                        "AutoConfirmAnswersTheBoxes",
                        {"--auto-confirm"},
                        "",
                        0,
                        {"HotUpdateMain: game code running: Welcome to Quellhaven (package 1.0.1)"},
                        false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerProcessTest, CtrlDOnATerminalEndsTheInputAndTheBoxOnScreenEndsTheRun) {
    server = std::make_unique<testing_support::TestServer>(contentBuild / "server");
    TerminalProcess terminal(playerArgs(), 80);
    ASSERT_TRUE(terminal.waitForOutput("box: " + foundBox)) << terminal.output();
    terminal.type("\x04");
    EXPECT_EQ(terminal.runToExit(), 1) << terminal.output();
    EXPECT_THAT(terminal.output(), HasSubstr("[info] player: end of input\r\n"));
    EXPECT_THAT(terminal.output(), HasSubstr("[error] player: the input has ended and the box \"" + foundBox +
                                             "\" waits for an answer"));
}

struct NarrowCase {
    const char* name;
    unsigned short columns;
    bool versionFails; // the box of a failed version request instead of the download box
    std::string line;  // the box line as drawn
};

void PrintTo(const NarrowCase& c, std::ostream* out) {
    *out << c.name;
}

class PlayerNarrowTerminalTest : public PlayerProcessTest, public testing::WithParamInterface<NarrowCase> {};

TEST_P(PlayerNarrowTerminalTest, CutsTheBoxTextAndKeepsItsKey) {
    const NarrowCase& c = GetParam();
    server = std::make_unique<testing_support::TestServer>(contentBuild / "server");
    if (c.versionFails)
        server->setFault(packageFolder + "/DefaultPackage.version",
                         {testing_support::TestServer::FaultKind::Status, 503, 1});
    TerminalProcess terminal(playerArgs(), c.columns);
    EXPECT_TRUE(terminal.waitForOutput("\r\n" + c.line + "\r\n")) << terminal.output();
    terminal.type("quit\r");
    EXPECT_EQ(terminal.runToExit(), 0) << terminal.output();
}

INSTANTIATE_TEST_SUITE_P(
    Widths, PlayerNarrowTerminalTest,
    testing::Values(
        NarrowCase{"Eighty", 80, true,
                   "box: Failed to update static version, please check the network st…   [Enter] OK"},
        NarrowCase{"Sixty", 60, false, "box: Found update patch files, Version 1.0.1,…   [Enter] OK"},
        NarrowCase{"Wide", 100, false, "box: " + foundBox + "   [Enter] OK"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerProcessTest, ALineBeingTypedStaysBelowTheAreaWhenItIsRedrawn) {
    server = std::make_unique<testing_support::TestServer>(contentBuild / "server");
    TerminalProcess terminal(playerArgs(), 100);
    const std::string box = "box: " + foundBox + "   [Enter] OK\r\n";
    ASSERT_TRUE(terminal.waitForOutput(box)) << terminal.output();
    terminal.type("px\x7f"); // Backspace takes the x back
    ASSERT_TRUE(terminal.waitForOutput("\r\x1b[Kp")) << terminal.output();
    // Each narrower width redraws the area; the typed "p" is drawn again below it.
    std::size_t from = terminal.output().size();
    for (unsigned short columns : {90, 85}) {
        terminal.setColumns(columns);
        const auto drawn = terminal.waitForOutput("[Enter] OK\r\np", from);
        ASSERT_TRUE(drawn) << "at " << columns << " columns:\n" << terminal.output();
        from = *drawn;
    }
    terminal.type("\x15quit\r"); // Ctrl-U takes the whole line back
    EXPECT_EQ(terminal.runToExit(), 0) << terminal.output();
    EXPECT_THAT(terminal.output(), HasSubstr("[info] player: quit by the user before the game code ran"));
    EXPECT_THAT(terminal.output(), Not(HasSubstr("unknown command")));
}

TEST_F(PlayerProcessTest, AFrameLimitSetByFramesEndsTheRun) {
    server = std::make_unique<testing_support::TestServer>(contentBuild / "server");
    server->setFault(packageFolder + "/DefaultPackage.version",
                     {testing_support::TestServer::FaultKind::Delay, 200, 1, 5000});
    child = std::make_unique<ChildProcess>(playerArgs({"--frames", "20"}));
    EXPECT_EQ(child->waitForExit(), 1) << child->transcript();
    EXPECT_THAT(child->output(), HasSubstr("[info] frames run: 20,"));
    EXPECT_THAT(child->errors(),
                HasSubstr("[error] player: the frame limit was reached before the game code quit"));
}

// The flow's own request time-out is 60 seconds: a run with a frame limit of 60 seconds (the old default)
// ended before a stalled server's retry box could come up. This test takes a little over a minute.
TEST_F(PlayerProcessTest, WithoutAFrameLimitAStalledServerBringsUpItsRetryBoxAfterTheRequestTimeOut) {
    server = std::make_unique<testing_support::TestServer>(contentBuild / "server");
    server->setFault(packageFolder + "/DefaultPackage.version",
                     {testing_support::TestServer::FaultKind::Delay, 200, 1, 62'000});
    child = std::make_unique<ChildProcess>(playerArgs());
    const auto box = child->waitForOutput(
        "[screen] box: Failed to update static version, please check the network status.", 0,
        std::chrono::seconds(120));
    ASSERT_TRUE(box) << child->transcript();
    EXPECT_THAT(child->errors(),
                HasSubstr("[warning] package version request failed: timed out: nothing arrived for "));
    child->send("quit\n");
    EXPECT_EQ(child->waitForExit(), 0) << child->transcript();
}

TEST_F(PlayerProcessTest, GameCodeThatRunsTheStartUpAgainKeepsRunningWhenThatRunStops) {
    start(serverWithVersion([](const fs::path& content) {
              fs::copy_file(QH_SECOND_STARTUP_GAMECODE,
                            content / "Assets/AssetBundle/Codes/HotUpdate.dll.bytes",
                            fs::copy_options::overwrite_existing);
          }),
          {"--auto-confirm"});
    EXPECT_EQ(child->waitForExit(), 0) << child->transcript();
    EXPECT_THAT(child->output(), HasSubstr("[info] game code: starting the start-up sequence again\n"
                                           "[info] CheckUpdate\n"));
    EXPECT_THAT(child->errors(), HasSubstr("[error] CheckUpdate stopped: "));
    EXPECT_THAT(child->output(), HasSubstr("[info] game code: still running, quitting\n"));
}

TEST_F(PlayerProcessTest, AHotUpdateSceneThatDoesNotLoadIsAnErrorAndEndsTheRun) {
    start(serverWithVersion([](const fs::path& content) {
              testfiles::writeText(content / "Assets/Scenes/UpdateScene/HotUpdateInit.scene.json",
                                   R"({"name": "HotUpdateInit", "objects": [{"name": "Root", "components": )"
                                   R"([{"type": "NoSuchComponent"}]}]})");
          }),
          {"--auto-confirm"});
    EXPECT_EQ(child->waitForExit(), 1) << child->transcript();
    EXPECT_THAT(child->errors(), HasSubstr("[error] player: the hot-update scene "
                                           "Assets/Scenes/UpdateScene/HotUpdateInit did not load: "))
        << child->transcript();
    EXPECT_THAT(child->output(), HasSubstr("热更代码加载完成"));
}

} // namespace
} // namespace playertest
