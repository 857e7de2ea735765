// The player executable as a person runs it: against a loopback resource server, reading the status area
// from its output and answering boxes on its standard input.
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Main/Support/TemplatePaths.h"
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
    const std::string path = "Canvas/" + std::string(PatchWindowPaths::Template) + "/" +
                             std::string(PatchWindowPaths::MessageBox) + "/" +
                             std::string(PatchWindowPaths::BoxOk);
    expectOutput("player: the update window waits for: press " + path + "\n");
    child->send("press " + path + "\n");
    expectOutput("HotUpdateMain: game code running: Welcome to Quellhaven (package 1.0.1)");
    // The sample game then asks with its dialog before it quits.
    expectOutput("[screen] dialog: Quellhaven - Start the adventure?");
    child->send("y\n");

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
    const std::string bundle = changedBundle();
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

// The shipped list, rewritten: behind a byte-order mark it still spares every built-in file its download; a
// list the reader refuses is logged once and every file of the package comes from the server.
TEST_F(PlayerProcessTest, TheBuiltInListBehindAByteOrderMarkIsReadAndARefusedOneIsLoggedOnce) {
    struct Case {
        const char* name;
        bool refused;
        std::vector<std::string> downloaded;
    };
    const std::string changed = changedBundle();
    const std::vector<std::string> all = bundleFilesOf("1.0.1"); // the game code's name differs by build
    ASSERT_EQ(all.size(), 4u);
    for (const Case& c : {Case{"ByteOrderMark", false, {changed}}, Case{"KeyGivenTwice", true, all}}) {
        SCOPED_TRACE(c.name);
        const fs::path content = root / c.name;
        fs::copy(contentBuild / "player", content, fs::copy_options::recursive);
        const fs::path list = content / "builtin/BuildinFileManifest.record.json";
        std::string text = testfiles::readText(list);
        ASSERT_EQ(text.front(), '{');
        text.insert(1, c.refused ? R"("type":"BuildinFileManifest",)" : "");
        testfiles::writeText(list, "\xef\xbb\xbf" + text);
        server = std::make_unique<testing_support::TestServer>(contentBuild / "server");
        child = std::make_unique<ChildProcess>(std::vector<std::string>{
            player, "--content", content.string(), "--data", (root / c.name / "data").string(), "--server",
            server->baseUrl(), "--auto-confirm"});
        EXPECT_EQ(child->waitForExit(), 0) << child->transcript();
        EXPECT_THAT(child->output(), HasSubstr("HotUpdateMain: game code running")) << child->transcript();
        for (const std::string& bundle : all) {
            const bool expected =
                std::find(c.downloaded.begin(), c.downloaded.end(), bundle) != c.downloaded.end();
            EXPECT_EQ(server->requestsFor(packageFolder + "/" + bundle), expected ? 1 : 0) << bundle;
        }
        const std::string warning = "[warning] The built-in file list \"BuildinFileManifest\" is refused: ";
        const std::string errors = child->errors();
        const auto first = errors.find(warning);
        EXPECT_EQ(first != std::string::npos, c.refused) << child->transcript();
        if (first != std::string::npos) {
            EXPECT_THAT(errors.substr(first), HasSubstr("the key \"type\" is given twice"));
            EXPECT_EQ(errors.find(warning, first + 1), std::string::npos) << "logged once";
        }
        child.reset();
        server.reset();
    }
}

// A throw-away certificate for 127.0.0.1 in `dir` (server.crt, server.key); none when openssl fails.
std::optional<testing_support::TestServer::Tls> makeCertificate(const fs::path& dir) {
    testing_support::TestServer::Tls tls{dir / "server.crt", dir / "server.key"};
    const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                                "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
                                tls.key.string() + "' -out '" + tls.cert.string() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return std::nullopt;
    return tls;
}

// Sets an environment variable for the players a test starts, and takes it away after.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() { ::unsetenv(name_); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* name_;
};

TEST_F(PlayerProcessTest, ARedirectFromHttpsToPlainHttpIsRefusedAndTheLogSaysSoWithTheAddress) {
    const auto tls = makeCertificate(root);
    ASSERT_TRUE(tls) << "openssl could not make a test certificate";
    testing_support::TestServer plain(contentBuild / "server");
    server = std::make_unique<testing_support::TestServer>(contentBuild / "server", tls);
    const std::string versionFile = packageFolder + "/DefaultPackage.version";
    const std::string bundle = changedBundle();
    using Kind = testing_support::TestServer::FaultKind;
    server->setFault(versionFile, {Kind::Redirect, 302, 1, 0, 2, plain.baseUrl() + versionFile});
    server->setFault(packageFolder + "/" + bundle,
                     {Kind::Redirect, 302, -1, 0, 2, plain.baseUrl() + packageFolder + "/" + bundle});
    ScopedEnvironment trust("QUELLHAVEN_EXTRA_CA_FILE", tls->cert.string());
    child = std::make_unique<ChildProcess>(std::vector<std::string>{
        player, "--content", (contentBuild / "player").string(), "--data", (root / "data").string(),
        "--server", server->baseUrl(), "--frames", "100000"});

    expectOutput("[screen] box: Failed to update static version, please check the network status.   "
                 "[Enter] OK\n");
    child->send("\n");
    expectOutput("[screen] box: Found update patch files, Version 1.0.1, Total szie 0.1MB   [Enter] OK\n");
    child->send("\n");
    expectOutput("[screen] box: Failed to download file : " + bundle + "   [Enter] OK\n");
    child->send("quit\n");
    EXPECT_EQ(child->waitForExit(), 0) << child->transcript();
    EXPECT_THAT(child->errors(),
                HasSubstr("[warning] package version request failed: refused a redirect to plain "
                          "HTTP: " +
                          plain.baseUrl() + versionFile + "\n"));
    EXPECT_THAT(child->errors(), HasSubstr("[warning] player: download of " + bundle +
                                           " failed: refused a redirect to plain HTTP: " + plain.baseUrl() +
                                           packageFolder + "/" + bundle + "\n"));
    EXPECT_THAT(plain.targets(), testing::IsEmpty());
}

TEST_F(PlayerProcessTest, AnExtraCaFileThatIsNotPemStopsTheStartWithItsName) {
    const fs::path notPem = root / "not-pem.crt";
    testfiles::writeText(notPem, "\x30\x82\x03\x0b a DER certificate, not PEM");
    ScopedEnvironment trust("QUELLHAVEN_EXTRA_CA_FILE", notPem.string());
    start(contentBuild / "server", {"--auto-confirm"});
    EXPECT_EQ(child->waitForExit(), 1) << child->transcript();
    EXPECT_THAT(child->errors(), HasSubstr("[error] CheckUpdate stopped: the extra CA file " +
                                           notPem.string() + " is not a PEM file of certificates"))
        << child->transcript();
    EXPECT_THAT(server->targets(), testing::IsEmpty());
}

TEST_F(PlayerProcessTest, AManifestNamingAFileTheBuilderRefusesIsRefusedAndNothingIsFetchedByThatName) {
    // The server's 1.0.1 manifest with a bundle renamed to an escaped path.
    const fs::path serverRoot = root / "server";
    fs::copy(contentBuild / "server", serverRoot, fs::copy_options::recursive);
    const fs::path manifestPath = serverRoot / packageFolder.substr(1) / "DefaultPackage_1.0.1.json";
    std::string text = testfiles::readText(manifestPath);
    const std::string bundle = changedBundle();
    const std::string evil = "ok%2F..%2F..%2Fpct.bundle";
    ASSERT_NE(text.find("\"" + bundle + "\""), std::string::npos);
    text.replace(text.find("\"" + bundle + "\""), bundle.size() + 2, "\"" + evil + "\"");
    testfiles::writeText(manifestPath, text);

    start(serverRoot);
    expectOutput("[screen] box: Failed to update patch manifest, please check the network status.   "
                 "[Enter] OK\n");
    child->send("quit\n");
    EXPECT_EQ(child->waitForExit(), 0) << child->transcript();
    EXPECT_THAT(
        child->errors(),
        HasSubstr("\"file\" is not a package file name (character that a file address cannot carry): \"" +
                  evil + "\"\n"))
        << child->transcript();
    for (const auto& target : server->targets())
        EXPECT_THAT(target, Not(HasSubstr("pct"))) << target;
    EXPECT_FALSE(fs::exists(root / "data/DefaultPackage/Manifests/DefaultPackage_1.0.1.json"));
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
    const std::string bundle = packageFolder + "/" + changedBundle();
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
