// The sample game run through the player as a person runs it: the downloaded game code uses each service
// the layer leaves behind (Boot's package and game code, AssetManager, the single-instance bases, the
// two-button dialog answered on standard input), and the hot-update scene's SDK component comes up on the
// player's JVM with the sample's SDK stand-in, whose recorded Java calls are checked. Also the player on a
// machine without a JVM, and another SDK class path.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/player/ChildProcess.h"
#include "tests/respkg/TestServer.h"
#include "tests/support/TestFiles.h"

namespace playertest {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// The build tree holds two halves that must match: server is what TestServer hands out for
// download, player is what the child gets as --content.
const fs::path contentBuild = QH_CONTENT_BUILD_DIR;

// Sets an environment variable for the children started while it lives.
class ScopedVariable {
public:
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may not outlive a change to the variable. The name is kept as a bare pointer, so it must
    // outlive the object; string literals do.
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    // A variable that was unset before is removed again rather than set to an empty text, so later
    // tests see the environment they would have had.
    ~ScopedVariable() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // A copy would put the old value back a second time, perhaps in the middle of another scope.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    // Empty optional means the variable was not set, which differs from set to an empty text.
    std::optional<std::string> old_;
};

// One Java call the SDK stand-in recorded: its method and argument texts ("<null>" for null).
std::vector<std::string> recordedCalls(const fs::path& file) {
    // A log that does not exist gives an empty list, since the first getline on the unopened
    // stream fails.
    std::vector<std::string> calls;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        // Each line is a JSON document of its own; a malformed one throws and so fails the test.
        const auto call = nlohmann::json::parse(line);
        std::string text = call["method"].get<std::string>() + "(";
        // A method "init" with the arguments "a" and null becomes "init(a, <null>)". Arguments
        // must be JSON strings or null, as get<std::string> throws for a number or a boolean.
        for (std::size_t i = 0; i < call["args"].size(); ++i)
            text += (i ? ", " : "") +
                    (call["args"][i].is_null() ? std::string("<null>") : call["args"][i].get<std::string>());
        calls.push_back(text + ")");
    }
    return calls;
}

// Gives each test its own folder, content server and call log. A test sets its environment
// variables, calls start, then follows the output with expectOutput, which moves a position
// forward through it.
class SampleGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = testfiles::makeTempDir("sample-game-test");
        callLog = root / "calls.jsonl";
        server = std::make_unique<testing_support::TestServer>(contentBuild / "server");
    }
    void TearDown() override {
        // The player goes before the server it talks to, and both go before the folder the player
        // writes in.
        child.reset();
        server.reset();
        // With an error code, a failed removal does not throw out of the clean-up.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    void start(std::vector<std::string> extra = {}) {
        // The data folder lies under root, so a test begins without downloaded files. A second
        // start replaces the child but leaves seen where it was; the caller has to reset it.
        std::vector<std::string> argv = {QH_PLAYER,
                                         "--content",
                                         (contentBuild / "player").string(),
                                         "--data",
                                         (root / "data").string(),
                                         "--server",
                                         server->baseUrl(),
                                         "--frames",
                                         "100000"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        child = std::make_unique<ChildProcess>(argv);
    }
    // Waits for `text` in the output after the last one waited for.
    void expectOutput(const std::string& text) {
        // Searching from seen makes the order of calls part of the check. A failed ASSERT leaves
        // just this helper, so the test goes on with seen unchanged.
        auto end = child->waitForOutput(text, seen, std::chrono::seconds(60));
        ASSERT_TRUE(end.has_value()) << "no '" << text << "' in\n" << child->transcript();
        seen = *end;
    }
    // The sample game's lines up to its dialog, in the order it logs them.
    void expectServicesUpToTheDialog() {
        // The Boot.HotUpdateAssembly text stops at its opening parenthesis, which leaves what
        // follows unchecked; the other lines are matched up to their line end.
        for (const std::string line :
             {"[info] HotUpdateMain: game code running: Welcome to Quellhaven (package 1.0.1)\n",
              "[info] HotUpdateMain: Boot.AssetPackage is DefaultPackage 1.0.1\n",
              "[info] HotUpdateMain: Boot.HotUpdateAssembly is HotUpdate.dll.bytes (",
              "[info] HotUpdateMain: AssetManager loaded the text "
              "Assets/AssetBundle/UIConfig/DemoWelcome.txt: "
              "Welcome to Quellhaven, traveller.\n",
              "[info] HotUpdateMain: AssetManager loaded the sprite coin of "
              "Assets/AssetBundle/UIConfig/DemoIcons: 16x16\n",
              "[info] HotUpdateMain: AssetManager instantiated Assets/AssetBundle/UIConfig/DemoCoin as "
              "Coin\n",
              "[info] HotUpdateMain: AssetManager released the text, the sprite sheet and the template\n",
              "[info] HotUpdateMain: SceneSingleton DemoSceneService lives on the object DemoSceneService\n",
              "[info] HotUpdateMain: Singleton DemoSettings answers one instance, difficulty normal\n",
              "[info] HotUpdateMain: TempSingleton DemoMarker announced itself\n",
              "[info] [Message Box - Title Quellhaven] : Start the adventure?\n",
              "[screen] dialog: Quellhaven - Start the adventure?   [Enter/y] OK   [n] No\n"})
            expectOutput(line);
    }
    // The SDK component and the sample SDK component, answered by the stand-in through the native callbacks.
    void expectSdkAnswers() {
        // These texts are looked up anywhere in the output, with no order among them or against
        // the game's own lines. Call it after the child has exited, when the output is complete.
        const std::string out = child->output();
        for (const std::string line :
             {"[info] config: <35 characters, not shown>\n", "[info] SDK init success\n",
              "[info] sdk init success  {\"isSuccess\":true,\"msg\":\"stand-in SDK ready\"} and test auto "
              "login\n",
              "[info] check login fail {\"code\":1,\"msg\":\"no saved login\"}\n",
              "[info] autologin success "
              "{\"gameId\":\"quellhaven\",\"gameAccountId\":1001,\"saveGameId\":\"save-1\","
              "\"saveId\":1,\"loginType\":\"DEVICE\",\"isNew\":true}\n",
              "[info] get online config complete {\"isSuccess\":true,\"data\":[{\"key\":\"welcome_banner\","
              "\"value\":\"on\"}]}\n",
              "[info] get Attribution  "
              "{\"attrid\":\"demo-attribution\",\"network\":\"Organic\",\"campaign\":\"\","
              "\"adgroup\":\"\",\"creative\":\"\"}\n"})
            EXPECT_THAT(out, HasSubstr(line)) << child->transcript();
        // The match is exact in order and count, so a repeated or additional Java call fails too.
        // The 35 characters of the config line above equal the length of the init argument: 21 for
        // the appId part, 1 for the semicolon, 13 for the channel part.
        EXPECT_THAT(recordedCalls(callLog), ElementsAre("setActivity(the player's window)",
                                                        "init(appId=quellhaven-demo;channel=local)",
                                                        "checkLoginAsync()", "autoLoginAsync(false)"));
    }

    fs::path root;
    fs::path callLog;
    std::unique_ptr<testing_support::TestServer> server;
    std::unique_ptr<ChildProcess> child;
    // Offset in the child's output just past the last text waited for.
    std::size_t seen = 0;
};

struct DialogCase {
    const char* name;
    const char* typed; // the line typed at the dialog; none: --auto-confirm answers it
    const char* button;
    // Found by GoogleTest through the argument's type, so a failure prints the case's name instead
    // of raw bytes.
    friend void PrintTo(const DialogCase& c, std::ostream* out) { *out << c.name; }
};

class SampleGameDialogTest : public SampleGameTest, public testing::WithParamInterface<DialogCase> {};

TEST_P(SampleGameDialogTest, GameCodeUsesEachServiceAndTheSdkComesUpOnThePlayersJvm) {
    const DialogCase& c = GetParam();
    // Must be set before start, since a child takes its environment when it is started.
    ScopedVariable calls("QUORIN_STANDIN_CALL_LOG", callLog.string());
    if (c.typed) {
        start();
        expectOutput(
            "[screen] box: Found update patch files, Version 1.0.1, Total szie 0.1MB   [Enter] OK\n");
        // Sent once the box has been seen, so that this Enter answers the box and is not read
        // before there is anything to answer.
        child->send("\n");
    } else {
        start({"--auto-confirm"});
    }
    expectServicesUpToTheDialog();
    // The dialog's own line was the last one waited for, so the answer meets an open dialog.
    if (c.typed) child->send(std::string(c.typed) + "\n");
    expectOutput(std::string("[info] HotUpdateMain: the dialog was answered with ") + c.button + "\n");
    expectOutput("[info] HotUpdateMain: done, quitting\n");
    // Waiting for the exit first means the checks below read finished output and a finished call
    // log.
    EXPECT_EQ(child->waitForExit(), 0) << child->transcript();
    expectSdkAnswers();
    EXPECT_THAT(child->errors(), Not(HasSubstr("[error]"))) << child->transcript();
    EXPECT_THAT(child->errors(), Not(HasSubstr("SDK is unavailable"))) << child->transcript();
}

// The third case has no typed line and takes the --auto-confirm branch, where OK is the expected
// answer. The names become parts of test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Answers, SampleGameDialogTest,
                         testing::Values(DialogCase{"TypedY", "y", "OK"}, DialogCase{"TypedN", "n", "No"},
                                         DialogCase{"AutoConfirm", nullptr, "OK"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SampleGameTest, WithoutAJvmThePlayerSaysOnceThatTheSdkIsUnavailableAndRunsTheGame) {
    // Nothing creates this folder, so the library path built from it cannot be opened.
    ScopedVariable javaHome("JAVA_HOME", (root / "no-java").string());
    ScopedVariable calls("QUORIN_STANDIN_CALL_LOG", callLog.string());
    start({"--auto-confirm"});
    expectOutput("[info] HotUpdateMain: the dialog was answered with OK\n");
    EXPECT_EQ(child->waitForExit(), 0) << child->transcript();
    const std::string errors = child->errors();
    // The expected text ends before the loader's own reason, whose wording belongs to the system.
    const std::string notice = "[warning] player: the SDK is unavailable: Cannot load the JVM library " +
                               (root / "no-java/lib/server/libjvm.so").string() + ": ";
    EXPECT_THAT(errors, HasSubstr(notice)) << child->transcript();
    // First and last occurrence at the same position means one occurrence. Both searches would
    // also agree on finding nothing, which the HasSubstr check above rules out.
    EXPECT_EQ(errors.find("SDK is unavailable"), errors.rfind("SDK is unavailable")) << "said once";
    EXPECT_THAT(errors, Not(HasSubstr("[error]"))) << child->transcript();
    EXPECT_THAT(child->output(), Not(HasSubstr("sdk init success"))) << child->transcript();
    // No log file means that not a single Java call was recorded.
    EXPECT_FALSE(fs::exists(callLog));
}

TEST_F(SampleGameTest, TheSdkClassPathSettingReplacesTheStandIn) {
    ScopedVariable calls("QUORIN_STANDIN_CALL_LOG", callLog.string());
    fs::create_directories(root / "empty");
    for (const bool byFlag : {true, false}) {
        SCOPED_TRACE(byFlag ? "--sdk-class-path" : "QUELLHAVEN_SDK_CLASS_PATH");
        // Filled in the second round alone; it goes out of scope with the round and so restores
        // the variable.
        std::optional<ScopedVariable> variable;
        if (byFlag)
            start({"--auto-confirm", "--sdk-class-path", (root / "empty").string()});
        else {
            // Built in place because a ScopedVariable can be neither copied nor moved.
            variable.emplace("QUELLHAVEN_SDK_CLASS_PATH", (root / "empty").string());
            start({"--auto-confirm"});
        }
        // The new child's output starts at zero; the first round's position would skip over its
        // beginning.
        seen = 0;
        expectOutput("[info] HotUpdateMain: done, quitting\n");
        EXPECT_EQ(child->waitForExit(), 0) << child->transcript();
        // No SDK classes there: the SDK component's start-up fails on the missing bridge class.
        EXPECT_THAT(child->errors(), HasSubstr("com/quorinsdk/quorinandroidsdk/QuorinNativeBridge"))
            << child->transcript();
        EXPECT_THAT(child->output(), Not(HasSubstr("sdk init success"))) << child->transcript();
        EXPECT_FALSE(fs::exists(callLog));
        // Both rounds begin without downloaded data, so they differ just in how the class path is
        // given.
        fs::remove_all(root / "data");
    }
}

} // namespace
} // namespace playertest
