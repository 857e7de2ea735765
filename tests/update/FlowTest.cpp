/*
 * Runs a patch flow frame by frame against a test server and checks it from outside: the messages
 * posted, the boxes shown, the log, the cache folder and the requests the server counted. A
 * typical test builds a version, sets its faults or writes a bad file, starts the flow, steps
 * frames until a condition holds and answers the box on screen. The fixture's recorder, log,
 * server and operation are the state shared by the helpers and the test bodies. Several tests
 * empty the recorder or the log midway, because the exact comparisons that follow must see later
 * entries alone. The parameterised suites run one scenario over a table of cases, with the test
 * names taken from the table.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "Main/StartUp/Boot.h"
#include "Main/StartUp/PatchLogic/FsmNode/FsmClearPackageCache.h"
#include "tests/update/UpdateFixture.h"

// Lets a test hand a message straight to the operation or put its state machine into a chosen
// node, bypassing the message bus and the usual order of the nodes.
struct PatchOperationProbe {
    static void handle(PatchOperation& operation, const engine::Message& message) {
        operation.OnHandleEventMessage(message);
    }
    // The node type has to be named by the caller, as changeTo<FsmClearPackageCache>(*operation),
    // since it cannot be deduced from the argument.
    template <class Node>
    static void changeTo(PatchOperation& operation) {
        operation._machine.changeState<Node>();
    }
};

namespace updatetest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The statuses of a run up to the point where the downloader is made, in posting order.
// Comparisons are exact, down to the last character: the second text ends in an ASCII exclamation
// mark, the other three in a full-width one.
const std::vector<std::string> statusesToDownloader = {
    "PatchStatesChange:Initialize Packages！", "PatchStatesChange:Fetch Latest Package Version!",
    "PatchStatesChange:Update Package Manifest！", "PatchStatesChange:Create Package Downloader！"};

class FlowTest : public FlowFixture {
protected:
    std::vector<std::string> statuses() const { return messages.starting("PatchStatesChange:"); }
    // The log lines expected from one address computation: the bare base, then base plus folder,
    // and the same pair again for the fallback address. The order matters, because the callers
    // compare element by element.
    std::vector<std::string> addressLines(const std::string& base, const std::string& folder) const {
        return {base, base + folder, base, base + folder};
    }
};

TEST_F(FlowTest, HostFlowFindsFilesWaitsForThePlayerDownloadsAndClearsTheCache) {
    // Twelve bundles are asked for, which is the 12 in the found message, in the log line and in
    // the last progress message below.
    buildVersion(appVersion, std::vector<std::size_t>(12, 300));
    // A file that belongs to no bundle of this version, put there before the start so that the
    // clearing step has something to remove at the end.
    testing_support::writeText(cacheFiles() / "stale_00000000.bundle", "left from an old version");

    startFlow();
    // The first status is posted inside the start call, after the four address lines.
    EXPECT_THAT(messages.entries, ElementsAre("PatchStatesChange:Initialize Packages！"));
    EXPECT_EQ(tips(), "Initialize Packages！");
    EXPECT_THAT(log.texts(engine::LogLevel::Info),
                ElementsAreArray(addressLines(server->baseUrl(), androidFolder)));

    // The message carries the number of files, their total bytes and the version, separated by
    // slashes.
    const std::string found = "FoundUpdateFiles:12/" + std::to_string(totalBytes()) + "/1.0.3";
    ASSERT_TRUE(runUntilMessage(found));
    EXPECT_THAT(messages.entries, ElementsAre(statusesToDownloader[0], statusesToDownloader[1],
                                              statusesToDownloader[2], statusesToDownloader[3], found));
    EXPECT_TRUE(log.contains("download files !12"));
    ASSERT_EQ(shownBoxes().size(), 1u);
    // A few kilobytes would round to 0.0, yet 0.1MB is expected: a small download is shown with a
    // least size instead of as nothing.
    EXPECT_EQ(boxText(shownBoxes()[0]), "Found update patch files, Version 1.0.3, Total szie 0.1MB");

    // Nothing moves until the player answers.
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_EQ(operation->CurrentNode(), "FsmCreatePackageDownloader");
    EXPECT_FALSE(operation->isDone());
    // A bundle already in the cache here would mean that the download began before the player
    // agreed to it.
    EXPECT_FALSE(fs::exists(cacheFiles() / manifest.bundles[0].fileName));

    // Emptied so that the next comparison holds just what the press causes. No frame runs in
    // between, so the user message and the new status must both be posted inside the click.
    messages.entries.clear();
    ASSERT_TRUE(pressOk(shownBoxes()[0]));
    EXPECT_THAT(messages.entries, ElementsAre("UserBeginDownloadWebFiles",
                                              "PatchStatesChange:Start Downloading Patch Files！"));
    EXPECT_TRUE(shownBoxes().empty());

    ASSERT_TRUE(runUntil([&] { return operation->isDone(); }));
    EXPECT_TRUE(operation->succeeded());
    EXPECT_EQ(operation->Steps(), PatchOperation::ESteps::Done);
    // How many progress messages come depends on how the transfers fall into frames, so the test
    // requires at least one and compares the last, which must report all files and all bytes.
    const auto progress = messages.starting("DownloadProgressUpdate:");
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), "DownloadProgressUpdate:12/12/" + std::to_string(totalBytes()) + "/" +
                                   std::to_string(totalBytes()));
    // The flow is already done here, so this also shows that entering the final node posts no
    // status of its own: the tips line still shows the clearing text.
    EXPECT_EQ(messages.entries.back(), "PatchStatesChange:Clear Unused Cache Files！");
    EXPECT_EQ(tips(), "Clear Unused Cache Files！");
    EXPECT_FLOAT_EQ(slider(), 1.0f);
    for (const auto& bundle : manifest.bundles)
        EXPECT_TRUE(fs::exists(cacheFiles() / bundle.fileName)) << bundle.fileName;
    // Together with the loop above this pins down both halves of the clearing: the bundles of the
    // current manifest stay and the file outside it goes.
    EXPECT_FALSE(fs::exists(cacheFiles() / "stale_00000000.bundle"));
    EXPECT_TRUE(messages.starting("WebFileDownloadFailed").empty());
    EXPECT_TRUE(log.texts(engine::LogLevel::Warning).empty());
}

TEST_F(FlowTest, TheManifestStepSavesTheVersionAsThePackagesActiveVersion) {
    buildVersion(appVersion, {200});
    const fs::path activeVersion = root / "data" / "DefaultPackage" / "ActiveVersion";
    startFlow();
    // The downloader node follows the manifest node, so once it is current the manifest step has
    // ended and its saved version must be on disk.
    ASSERT_TRUE(runUntil([&] { return operation->CurrentNode() == "FsmCreatePackageDownloader"; }));
    ASSERT_TRUE(fs::exists(activeVersion));
    // The whole file is compared, so a trailing newline or any other addition would fail the test.
    EXPECT_EQ(testing_support::readText(activeVersion), appVersion);
}

TEST_F(FlowTest, NothingToDownloadEndsAtTheNextUpdateWithoutClearingTheCache) {
    // The first run downloads both bundles, so that the second run, after the relaunch, finds
    // nothing missing.
    buildVersion(appVersion, {200, 200});
    startFlow();
    ASSERT_TRUE(runUntil([&] { return !shownBoxes().empty(); }));
    pressOk(shownBoxes()[0]);
    ASSERT_TRUE(runUntil([&] { return operation->isDone(); }));

    relaunch();
    // Written after the first run, whose clearing step would have removed it. It has to survive
    // the second run, which skips clearing.
    testing_support::writeText(cacheFiles() / "stale_00000000.bundle", "kept");
    messages.entries.clear();
    log.clear();
    startFlow();
    // Waits for the log line and not for the end of the operation, because the lines below check
    // the moment between entering the last node and being done.
    ASSERT_TRUE(runUntil([&] { return log.contains("Not found any download files !"); }));
    EXPECT_EQ(operation->CurrentNode(), "FsmUpdaterDone");
    EXPECT_FALSE(operation->isDone()); // done at the operation's next update
    frame();
    EXPECT_TRUE(operation->succeeded());
    // Just the four statuses: no found message, no download status and no clearing status.
    EXPECT_THAT(messages.entries, ElementsAreArray(statusesToDownloader));
    EXPECT_TRUE(shownBoxes().empty());
    EXPECT_TRUE(fs::exists(cacheFiles() / "stale_00000000.bundle"));
    // With nothing to fetch the flow takes the other branch, so the line with a file count must
    // not appear, not even with a zero.
    EXPECT_FALSE(log.contains("download files !0"));
}

TEST_F(FlowTest, UserMessagesAfterTheFlowIsDoneReachNoListener) {
    buildVersion(appVersion, {100});
    startFlow();
    ASSERT_TRUE(runUntil([&] { return !shownBoxes().empty(); }));
    pressOk(shownBoxes()[0]);
    ASSERT_TRUE(runUntil([&] { return operation->isDone(); }));
    // The recorder listens to the user messages too, so its listeners have to go before the counts
    // below can show that the flow left none behind.
    messages.group.removeAllListeners();

    auto& bus = engineInstance->messageBus();
    EXPECT_EQ(bus.listenerCount(typeid(UserEventDefine::UserTryInitialize)), 0u);
    EXPECT_EQ(bus.listenerCount(typeid(UserEventDefine::UserTryDownloadWebFiles)), 0u);
    // With the recorder disconnected, the tips text and the current node are what can still show a
    // reaction to the two messages.
    const std::string tipsBefore = tips();
    UserEventDefine::UserTryInitialize::SendEventMessage();
    UserEventDefine::UserTryDownloadWebFiles::SendEventMessage();
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_EQ(operation->CurrentNode(), "FsmUpdaterDone");
    EXPECT_EQ(tips(), tipsBefore);
}

// A failure, its box and the answer that re-enters the failed node; the fault hits `times` requests.
struct FailureCase {
    // Doubles as the suffix of the test's name, so it has to be unique in its suite and made of
    // characters that GoogleTest accepts there.
    const char* name;
    // Runs after the version is built and before the flow starts, with the test's root folder and
    // its server.
    std::function<void(const fs::path&, TestServer&)> inject; // makes the step fail
    std::function<void(const fs::path&)> repair; // before the last retry (nothing for server faults)
    // Must agree with the injected fault: the test expects exactly this many failures and then
    // success. A fault that answers two requests with 503 needs 2 here.
    int times;
    const char* failure;
    const char* boxText;
    // The user message that pressing the box's button must post, followed at once by the status of
    // the node it enters.
    const char* answer;
    const char* reenteredStatus;
    // GoogleTest finds this by argument-dependent lookup and prints the name for a failing case,
    // instead of the raw bytes of the struct.
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class FlowFailureTest : public FlowTest, public ::testing::WithParamInterface<FailureCase> {};

// Each pass of the loop handles one failure: wait for the box, check that the flow stays put,
// press, check that the node is entered again. For a case with two failures the passes expect
// counts of 1 and 2, and the third try gets through.
TEST_P(FlowFailureTest, EachFailureShowsItsBoxAndTheAnswerReentersTheFailedNode) {
    const FailureCase& c = GetParam();
    buildVersion(appVersion, {100, 100});
    c.inject(root, *server);
    startFlow();

    for (int attempt = 0; attempt < c.times; ++attempt) {
        ASSERT_TRUE(runUntil([&] { return !shownBoxes().empty(); })) << "attempt " << attempt;
        EXPECT_EQ(countOf(c.failure), static_cast<std::size_t>(attempt + 1));
        ASSERT_EQ(shownBoxes().size(), 1u);
        EXPECT_EQ(boxText(shownBoxes()[0]), c.boxText);
        // One warning for each failure so far. The log is not cleared between attempts, so the
        // count grows with the attempt number.
        EXPECT_EQ(log.texts(engine::LogLevel::Warning).size(), static_cast<std::size_t>(attempt + 1));
        EXPECT_FALSE(log.texts(engine::LogLevel::Warning).back().empty());
        // It stays in the failed node until the player answers.
        const std::string node(operation->CurrentNode());
        // Frames in which a node that retried by itself would change the current node or post its
        // failure again.
        for (int i = 0; i < 20; ++i)
            frame();
        EXPECT_EQ(operation->CurrentNode(), node);
        EXPECT_EQ(countOf(c.failure), static_cast<std::size_t>(attempt + 1));

        // The cause is removed just before the last press, so the retry after it can succeed.
        // Server faults have no repair function, because they run out by their own request count.
        if (attempt + 1 == c.times && c.repair) c.repair(root);
        // Remembers where the new messages begin instead of emptying the list, since the failure
        // counts above and below need the entries of the whole run.
        const std::size_t mark = messages.entries.size();
        ASSERT_TRUE(pressOk(shownBoxes()[0]));
        EXPECT_THAT(std::vector<std::string>(messages.entries.begin() + static_cast<std::ptrdiff_t>(mark),
                                             messages.entries.end()),
                    ElementsAre(c.answer, c.reenteredStatus));
        EXPECT_TRUE(shownBoxes().empty());
    }
    // The flow must reach the found message exactly once, however many retries came before it.
    ASSERT_TRUE(runUntil([&] { return messages.starting("FoundUpdateFiles:").size() == 1; }));
    EXPECT_EQ(messages.entries.back(), "FoundUpdateFiles:2/" + std::to_string(totalBytes()) + "/1.0.3");
    EXPECT_EQ(countOf(c.failure), static_cast<std::size_t>(c.times));
}

// Relative to the test's root folder. Writing "../up" into this file makes the package's
// initialisation fail, and removing it lets the next try succeed.
const fs::path badBuiltinVersion =
    fs::path("streaming") / "BuiltinPackages" / "DefaultPackage" / "DefaultPackage.version";

// The last argument turns each case into a test name. Every text in a case is compared exactly, so
// changing a box text or a status in the flow means changing it here too.
INSTANTIATE_TEST_SUITE_P(
    Failures, FlowFailureTest,
    ::testing::Values(FailureCase{"Initialize",
                                  [](const fs::path& root, TestServer&) {
                                      testing_support::writeText(root / badBuiltinVersion, "../up");
                                  },
                                  [](const fs::path& root) { fs::remove(root / badBuiltinVersion); }, 1,
                                  "InitializeFailed", "Failed to initialize package !", "UserTryInitialize",
                                  "PatchStatesChange:Initialize Packages！"},
                      FailureCase{"VersionTwice",
                                  [](const fs::path&, TestServer& server) {
                                      // A fault is given as its kind, the HTTP status and the
                                      // number of requests it hits. The 2 matches the number of
                                      // attempts this case expects to fail.
                                      server.setFault(androidFolder + "/DefaultPackage.version",
                                                      {TestServer::FaultKind::Status, 503, 2});
                                  },
                                  nullptr, 2, "PackageVersionUpdateFailed",
                                  "Failed to update static version, please check the network status.",
                                  "UserTryUpdatePackageVersion",
                                  "PatchStatesChange:Fetch Latest Package Version!"},
                      FailureCase{"Manifest",
                                  [](const fs::path&, TestServer& server) {
                                      server.setFault(androidFolder + "/DefaultPackage_1.0.3.json",
                                                      {TestServer::FaultKind::Status, 500, 1});
                                  },
                                  nullptr, 1, "PatchManifestUpdateFailed",
                                  "Failed to update patch manifest, please check the network status.",
                                  "UserTryUpdatePatchManifest",
                                  "PatchStatesChange:Update Package Manifest！"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowTest, ACacheClearingThatFailsStillEndsTheFlow) {
    buildVersion(appVersion, {100});
    testing_support::writeText(root / badBuiltinVersion, "../up");
    startFlow();
    ASSERT_TRUE(runUntilMessage("InitializeFailed"));
    // The package's initialisation failed, so it has no manifest and its clearing fails.
    auto package = respkg::ResourceSystem::current().getPackage("DefaultPackage");
    // Runs the clearing on its own first, to prove that it really fails in this state. Without
    // that the rest of the test would pass even if the clearing had succeeded.
    auto clearing = package->clearUnusedCacheFilesAsync();
    ASSERT_TRUE(runUntil([&] { return clearing->isDone(); }, 5));
    ASSERT_FALSE(clearing->succeeded());

    messages.entries.clear();
    // A failed initialisation would not lead to the clearing node, so the test puts the machine
    // there directly. The status must be posted within this call, as it is compared before any
    // frame runs.
    PatchOperationProbe::changeTo<FsmClearPackageCache>(*operation);
    EXPECT_THAT(messages.entries, ElementsAre("PatchStatesChange:Clear Unused Cache Files！"));
    ASSERT_TRUE(runUntil([&] { return operation->isDone(); }, 10));
    EXPECT_TRUE(operation->succeeded());
    EXPECT_EQ(operation->CurrentNode(), "FsmUpdaterDone");
}

// A user message posted while the flow waits in one node enters the node it names.
struct OtherNodeCase {
    const char* name;
    // Makes the server fail the first manifest request. The fault is then used up, so the manifest
    // step passes when the flow comes to it again.
    bool failManifestOnce;
    const char* waitFor;  // the message (a prefix of it) after which the flow waits
    const char* waitNode; // the node it waits in
    // Sends the user message as a box would, but without a box being pressed.
    std::function<void()> post;
    // The recorded user message, the node that must be current right after it, and that node's
    // status.
    const char* answer;
    const char* entered;
    const char* status;
    friend void PrintTo(const OtherNodeCase& c, std::ostream* os) { *os << c.name; }
};

class FlowOtherNodeTest : public FlowTest, public ::testing::WithParamInterface<OtherNodeCase> {};

// The flow is brought to a known waiting point and given a message that the point is not waiting
// for. The node must change inside the send call, and the flow must then run on from there to the
// found message.
TEST_P(FlowOtherNodeTest, TheMessageEntersItsTargetWhicheverNodeIsCurrent) {
    const OtherNodeCase& c = GetParam();
    buildVersion(appVersion, {100});
    if (c.failManifestOnce)
        server->setFault(androidFolder + "/DefaultPackage_1.0.3.json",
                         {TestServer::FaultKind::Status, 500, 1});
    startFlow();
    ASSERT_TRUE(runUntil([&] { return !messages.starting(c.waitFor).empty(); }));
    ASSERT_EQ(operation->CurrentNode(), c.waitNode);
    messages.entries.clear();
    c.post();
    EXPECT_THAT(messages.entries, ElementsAre(c.answer, c.status));
    EXPECT_EQ(operation->CurrentNode(), c.entered);
    ASSERT_TRUE(runUntil([&] { return !messages.starting("FoundUpdateFiles:").empty(); }));
    EXPECT_EQ(messages.entries.back(), "FoundUpdateFiles:1/" + std::to_string(totalBytes()) + "/1.0.3");
}

// Both cases go back one node: from the failed manifest step to the version step, and from the
// waiting downloader step to the manifest step.
INSTANTIATE_TEST_SUITE_P(
    Messages, FlowOtherNodeTest,
    ::testing::Values(OtherNodeCase{"VersionWhileTheManifestFailed", true, "PatchManifestUpdateFailed",
                                    "FsmUpdatePackageManifest",
                                    [] { UserEventDefine::UserTryUpdatePackageVersion::SendEventMessage(); },
                                    "UserTryUpdatePackageVersion", "FsmUpdatePackageVersion",
                                    "PatchStatesChange:Fetch Latest Package Version!"},
                      OtherNodeCase{"ManifestWhileFilesWereFound", false, "FoundUpdateFiles:1/",
                                    "FsmCreatePackageDownloader",
                                    [] { UserEventDefine::UserTryUpdatePatchManifest::SendEventMessage(); },
                                    "UserTryUpdatePatchManifest", "FsmUpdatePackageManifest",
                                    "PatchStatesChange:Update Package Manifest！"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowTest, InitializationRetryInitialisesTheSamePackageAgainWithFreshAddresses) {
    buildVersion(appVersion, {100});
    testing_support::writeText(root / badBuiltinVersion, "../up");
    startFlow();
    ASSERT_TRUE(runUntilMessage("InitializeFailed"));
    auto package = respkg::ResourceSystem::current().tryGetPackage("DefaultPackage");
    ASSERT_TRUE(package);
    EXPECT_EQ(package->initializeStatus(), engine::OperationStatus::Failed);
    // Four lines for the first computation of the addresses; the retry has to bring them to eight.
    EXPECT_EQ(log.texts(engine::LogLevel::Info).size(), 4u);

    fs::remove(root / badBuiltinVersion);
    // The log is checked right after the press with no frame between, so the addresses must be
    // computed again inside the click.
    pressOk(shownBoxes()[0]);
    EXPECT_EQ(log.texts(engine::LogLevel::Info).size(), 8u); // the address is computed again
    ASSERT_TRUE(runUntil([&] { return operation->CurrentNode() == "FsmUpdatePackageVersion"; }));
    // Compares the two handles: the retry must reuse the package that failed, not create another
    // one under the same name.
    EXPECT_EQ(respkg::ResourceSystem::current().tryGetPackage("DefaultPackage"), package);
    EXPECT_EQ(package->initializeStatus(), engine::OperationStatus::Succeeded);
}

// A user message that enters a node before the value the node reads was written: after a failed
// initialisation the blackboard holds only what the flow was made with.
struct EarlyMessageCase {
    const char* name;
    std::function<void()> post;
    const char* posted;
    const char* node;
    const char* status;
    // The exact and sole warning expected after the message, naming the blackboard value that is
    // missing.
    const char* warning;
    // Compared as a whole message. For the download cases it ends at the colon, because no file
    // had been chosen when the step failed.
    const char* failure;
    const char* boxText;
    // Need not equal the message that was posted: a download step without a downloader is answered
    // by going back to make one.
    const char* answer;
    const char* answerStatus;
    friend void PrintTo(const EarlyMessageCase& c, std::ostream* os) { *os << c.name; }
};

class FlowEarlyMessageTest : public FlowTest, public ::testing::WithParamInterface<EarlyMessageCase> {};

// Sends the flow into a node whose input was never written. The node must report this through its
// ordinary failure message and box, so that the player has a way on.
TEST_P(FlowEarlyMessageTest, TheNodePostsItsFailureAndTheBoxCanBeAnswered) {
    const EarlyMessageCase& c = GetParam();
    buildVersion(appVersion, {100});
    testing_support::writeText(root / badBuiltinVersion, "../up");
    startFlow();
    ASSERT_TRUE(runUntilMessage("InitializeFailed"));
    // Drops the warning of the failed initialisation, which would otherwise count towards the
    // single warning expected below.
    log.clear();
    messages.entries.clear();

    c.post();
    ASSERT_TRUE(runUntilMessage(c.failure));
    // Gives a repeated failure the time to show itself before the exact comparison.
    for (int i = 0; i < 20; ++i)
        frame();
    EXPECT_THAT(messages.entries, ElementsAre(c.posted, c.status, c.failure));
    EXPECT_THAT(log.texts(engine::LogLevel::Warning), ElementsAre(c.warning));
    // The missing value must come out as a handled warning, not as an exception that escaped the
    // step.
    EXPECT_TRUE(log.texts(engine::LogLevel::Exception).empty());
    EXPECT_EQ(operation->CurrentNode(), c.node);
    // The failure box in front of the initialisation box, which is still unanswered.
    ASSERT_EQ(shownBoxes().size(), 2u);
    EXPECT_EQ(boxText(shownBoxes()[0]), "Failed to initialize package !");
    EXPECT_EQ(boxText(shownBoxes()[1]), c.boxText);

    messages.entries.clear();
    // Presses the newer box. The messages are compared before another frame runs: the entered node
    // still lacks the version and would fail again once its wait is over.
    ASSERT_TRUE(pressOk(shownBoxes()[1]));
    EXPECT_THAT(messages.entries, ElementsAre(c.answer, c.answerStatus));
}

INSTANTIATE_TEST_SUITE_P(
    Messages, FlowEarlyMessageTest,
    ::testing::Values(
        EarlyMessageCase{"ManifestWithoutAVersion",
                         [] { UserEventDefine::UserTryUpdatePatchManifest::SendEventMessage(); },
                         "UserTryUpdatePatchManifest", "FsmUpdatePackageManifest",
                         "PatchStatesChange:Update Package Manifest！",
                         "blackboard value 'PackageVersion' is not set", "PatchManifestUpdateFailed",
                         "Failed to update patch manifest, please check the network status.",
                         "UserTryUpdatePatchManifest", "PatchStatesChange:Update Package Manifest！"},
        EarlyMessageCase{
            "DownloaderWithoutAVersion", [] { UserEventDefine::UserTryDownloadWebFiles::SendEventMessage(); },
            "UserTryDownloadWebFiles", "FsmCreatePackageDownloader",
            "PatchStatesChange:Create Package Downloader！", "blackboard value 'PackageVersion' is not set",
            "WebFileDownloadFailed:", "Failed to download file : ", "UserTryDownloadWebFiles",
            "PatchStatesChange:Create Package Downloader！"},
        EarlyMessageCase{"DownloadWithoutADownloader",
                         [] { UserEventDefine::UserBeginDownloadWebFiles::SendEventMessage(); },
                         "UserBeginDownloadWebFiles", "FsmDownloadPackageFiles",
                         "PatchStatesChange:Start Downloading Patch Files！",
                         "blackboard value 'Downloader' is not set",
                         "WebFileDownloadFailed:", "Failed to download file : ", "UserTryDownloadWebFiles",
                         "PatchStatesChange:Create Package Downloader！"}),
    [](const auto& info) { return std::string(info.param.name); });

// A step that begins with its half-second wait, and how far it has got (a count that grows once it runs).
struct WaitCase {
    // Both the node to wait for and the suffix of the test's name.
    const char* node;
    // Only the growth of this number counts. It is read before the wait and again after it, so
    // what it was at the start does not matter.
    std::function<int(TestServer&, const MessageRecord&)> progress;
    friend void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.node; }
};

class FlowWaitTest : public FlowTest, public ::testing::WithParamInterface<WaitCase> {
protected:
    // Frames without time passing, so that whatever a step started reaches the server.
    bool pumpUntil(const std::function<bool()>& condition, int maxFrames) {
        // Steps the frame loop directly because the clock must stand still here. The condition is
        // tested before each frame, and once more at the end for the last one.
        for (int i = 0; i < maxFrames && !condition(); ++i) {
            engineInstance->frameLoop().step();
            respkg::ResourceSystem::current().waitForNetwork(5);
        }
        return condition();
    }
};

// Brackets the half second: two advances of 0.2 s make 0.4 s and the step must not have run, a
// third makes 0.6 s and it must. The clock is moved by hand, so a slow machine does not shift
// these points.
TEST_P(FlowWaitTest, TheStepWaitsHalfASecondOfRealTimeAfterPostingItsStatus) {
    const WaitCase& c = GetParam();
    buildVersion(appVersion, {100});
    startFlow();
    ASSERT_TRUE(runUntil([&] { return operation->CurrentNode() == c.node; }));
    const int before = c.progress(*server, messages);
    clock->advance(0.2);
    engineInstance->frameLoop().step();
    clock->advance(0.2);
    engineInstance->frameLoop().step();
    // The condition is never true, so this runs all five frames. A request sent too early gets the
    // chance to reach the server before the count is compared.
    pumpUntil([] { return false; }, 5);
    EXPECT_EQ(c.progress(*server, messages), before) << "at 0.4 s";
    clock->advance(0.2);
    engineInstance->frameLoop().step();
    EXPECT_TRUE(pumpUntil([&] { return c.progress(*server, messages) > before; }, 200)) << "at 0.6 s";
}

// The version and manifest steps show themselves by a request to the server. The downloader step
// is measured by its found message instead.
INSTANTIATE_TEST_SUITE_P(
    Steps, FlowWaitTest,
    ::testing::Values(WaitCase{"FsmUpdatePackageVersion",
                               [](TestServer& server, const MessageRecord&) {
                                   return server.requestsFor(androidFolder + "/DefaultPackage.version");
                               }},
                      WaitCase{"FsmUpdatePackageManifest",
                               [](TestServer& server, const MessageRecord&) {
                                   return server.requestsFor(androidFolder + "/DefaultPackage_1.0.3.json");
                               }},
                      WaitCase{"FsmCreatePackageDownloader",
                               [](TestServer&, const MessageRecord& messages) {
                                   return static_cast<int>(messages.starting("FoundUpdateFiles:").size());
                               }}),
    [](const auto& info) { return std::string(info.param.node); });

TEST_F(FlowTest, TheVersionRequestCarriesTheTimeSoThatNoCacheAnswersIt) {
    buildVersion(appVersion, {100});
    startFlow();
    ASSERT_TRUE(runUntil([&] { return server->requestsFor(androidFolder + "/DefaultPackage.version") > 0; }));
    bool timed = false;
    // Looks for the file name followed directly by a question mark at the start of a target. That
    // proves a query is sent; its value is not checked.
    for (const auto& target : server->targets())
        if (target.rfind(androidFolder + "/DefaultPackage.version?", 0) == 0) timed = true;
    EXPECT_TRUE(timed);
}

TEST_F(FlowTest, TheDownloaderRunsAtMostTenFilesAtOnce) {
    // Fourteen files, four more than may run at once, so a missing limit would show as more than
    // ten requests.
    buildVersion(appVersion, std::vector<std::size_t>(14, 200));
    startFlow();
    ASSERT_TRUE(runUntil([&] { return !shownBoxes().empty(); }));
    // The server counts a request on arrival and then holds its answer, so no transfer ends meanwhile.
    for (std::size_t i = 0; i < manifest.bundles.size(); ++i)
        server->setFault(bundlePath(i), {TestServer::FaultKind::Delay, 200, 1, 2500});
    // Adds up the requests for all bundles, so it does not matter which ten the downloader picks
    // first.
    const auto received = [&] {
        int sum = 0;
        for (std::size_t i = 0; i < manifest.bundles.size(); ++i)
            sum += server->requestsFor(bundlePath(i));
        return sum;
    };
    // Taken before the press, so the measured time is never shorter than the time since the first
    // request. While it is under 2500 ms no delayed answer can have freed a place.
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&] { return std::chrono::steady_clock::now() - start; };
    pressOk(shownBoxes()[0]);
    // Long enough for a connection whose first attempt the server's listen queue dropped.
    while (received() < 10 && elapsed() < std::chrono::milliseconds(2000))
        frame();
    // Another 100 ms after the tenth request, in which an eleventh would arrive. The longest
    // regular course is about 2000 + 100 ms, which stays below the 2500 ms delay.
    const auto settle = elapsed() + std::chrono::milliseconds(100);
    while (elapsed() < settle)
        frame();
    // Guards the check after it: past this limit finished transfers could let further files start,
    // and a count above ten would prove nothing.
    ASSERT_LT(elapsed(), std::chrono::milliseconds(2500)) << "the first answers may have come";
    EXPECT_EQ(received(), 10);

    server->clearFaults();
    ASSERT_TRUE(runUntil([&] { return operation->isDone(); }));
    // The delay was no failure and the four waiting files were still to come, so each bundle must
    // have been asked for exactly once.
    for (std::size_t i = 0; i < manifest.bundles.size(); ++i)
        EXPECT_EQ(server->requestsFor(bundlePath(i)), 1) << manifest.bundles[i].fileName;
}

TEST_F(FlowTest, FailedDownloadRunPostsOneMessageAndItsRetryCountsOnlyTheMissingFiles) {
    buildVersion(appVersion, {400, 400, 400, 400});
    // A count of -1 keeps the fault in force for every request until the faults are cleared, so
    // the retries inside the run fail as well.
    server->setFault(bundlePath(1), {TestServer::FaultKind::Status, 404, -1});
    server->setFault(bundlePath(2), {TestServer::FaultKind::Status, 404, -1});
    startFlow();
    ASSERT_TRUE(runUntil([&] { return !shownBoxes().empty(); }));
    pressOk(shownBoxes()[0]);

    ASSERT_TRUE(runUntil([&] { return !messages.starting("WebFileDownloadFailed:").empty(); }));
    // Two files are failing, so these frames give a second failure message the time to appear if
    // the run were to post one for each.
    for (int i = 0; i < 30; ++i)
        frame();
    const auto failures = messages.starting("WebFileDownloadFailed:");
    ASSERT_EQ(failures.size(), 1u);
    // What follows the prefix is the file name. Which of the two bad files gives up first depends
    // on timing, so either is accepted.
    const std::string failedFile = failures[0].substr(std::string("WebFileDownloadFailed:").size());
    EXPECT_THAT(failedFile, ::testing::AnyOf(manifest.bundles[1].fileName, manifest.bundles[2].fileName));
    EXPECT_FALSE(messages.lastDownloadError.empty());
    ASSERT_EQ(shownBoxes().size(), 1u);
    EXPECT_EQ(boxText(shownBoxes()[0]),
              "Failed to download file : " + failedFile); // the error text is not shown
    // The file named failed its first try and 3 more; the other stops where the run stopped.
    const std::size_t named = failedFile == manifest.bundles[1].fileName ? 1 : 2;
    EXPECT_EQ(server->requestsFor(bundlePath(named)), 4);
    // The two bad files have the indexes 1 and 2, so 3 - named is the other one. It may have been
    // stopped partway through its tries, hence at most 4.
    EXPECT_LE(server->requestsFor(bundlePath(3 - named)), 4);
    EXPECT_EQ(operation->CurrentNode(), "FsmDownloadPackageFiles");
    EXPECT_TRUE(log.texts(engine::LogLevel::Warning).empty());
    // The good files finished in the failed run and must stay in the cache, because the retry is
    // expected to count just the other two.
    EXPECT_TRUE(fs::exists(cacheFiles() / manifest.bundles[0].fileName));
    EXPECT_TRUE(fs::exists(cacheFiles() / manifest.bundles[3].fileName));

    server->clearFaults();
    messages.entries.clear();
    pressOk(shownBoxes()[0]);
    EXPECT_THAT(messages.entries,
                ElementsAre("UserTryDownloadWebFiles", "PatchStatesChange:Create Package Downloader！"));
    const std::int64_t missing =
        static_cast<std::int64_t>(manifest.bundles[1].fileSize + manifest.bundles[2].fileSize);
    const std::string found = "FoundUpdateFiles:2/" + std::to_string(missing) + "/1.0.3";
    ASSERT_TRUE(runUntilMessage(found));
    EXPECT_TRUE(log.contains("download files !2"));
    pressOk(shownBoxes()[0]);
    ASSERT_TRUE(runUntil([&] { return operation->isDone(); }));
    for (const auto& bundle : manifest.bundles)
        EXPECT_TRUE(fs::exists(cacheFiles() / bundle.fileName)) << bundle.fileName;
    // The new downloader counts its own files: 2 of 2, not 4 of 4, with the bytes of the two
    // missing bundles.
    EXPECT_EQ(messages.starting("DownloadProgressUpdate:").back(),
              "DownloadProgressUpdate:2/2/" + std::to_string(missing) + "/" + std::to_string(missing));
}

TEST_F(FlowTest, CorruptDownloadIsNotKeptAndCountsAsAFailedTry) {
    buildVersion(appVersion, {500});
    // The server answers with status 200 but the wrong content, so only a check of the received
    // bytes can notice the failure.
    server->setFault(bundlePath(0), {TestServer::FaultKind::WrongBytes, 200, -1});
    startFlow();
    ASSERT_TRUE(runUntil([&] { return !shownBoxes().empty(); }));
    pressOk(shownBoxes()[0]);
    ASSERT_TRUE(runUntilMessage("WebFileDownloadFailed:" + manifest.bundles[0].fileName));
    // One try and three more, the same as for a file that the server refuses.
    EXPECT_EQ(server->requestsFor(bundlePath(0)), 4);
    EXPECT_FALSE(fs::exists(cacheFiles() / manifest.bundles[0].fileName));
}

TEST_F(FlowTest, EditorSimulationUsesTheSimulatedBuildOfTheBuildPipeline) {
    buildVersion(appVersion, {100});
    startFlow(respkg::PlayMode::EditorSimulateMode);
    // Reaches the end with no button pressed, since the simulated package has nothing to download
    // and so shows no box.
    ASSERT_TRUE(runUntil([&] { return operation->isDone(); }));
    EXPECT_TRUE(log.contains("Not found any download files !"));
    EXPECT_THAT(messages.entries, ElementsAreArray(statusesToDownloader));
    // The whole information log is compared, which also rules out the address lines that host mode
    // writes.
    EXPECT_EQ(log.texts(engine::LogLevel::Info), std::vector<std::string>{"Not found any download files !"});
    EXPECT_EQ(server->targets().size(), 0u);
}

TEST_F(FlowTest, EditorSimulationOfAnotherPipelineFailsToInitialise) {
    buildVersion(appVersion, {100});
    startFlow(respkg::PlayMode::EditorSimulateMode, "OtherPipeline");
    ASSERT_TRUE(runUntilMessage("InitializeFailed"));
    ASSERT_EQ(log.texts(engine::LogLevel::Warning).size(), 1u);
    // The warning has to name the pipeline that was asked for, so that a wrong setting can be
    // found from the log.
    EXPECT_THAT(log.texts(engine::LogLevel::Warning)[0], ::testing::HasSubstr("OtherPipeline"));
    EXPECT_EQ(operation->CurrentNode(), "FsmInitializePackage");
}

TEST_F(FlowTest, OfflineWithoutBuiltinFilesFailsToInitialiseWithoutAskingTheServer) {
    buildVersion(appVersion, {100});
    startFlow(respkg::PlayMode::OfflinePlayMode);
    ASSERT_TRUE(runUntilMessage("InitializeFailed"));
    // No address lines: in this mode the flow must not even work out where the server is.
    EXPECT_TRUE(log.texts(engine::LogLevel::Info).empty());
    EXPECT_EQ(boxText(shownBoxes()[0]), "Failed to initialize package !");
    EXPECT_EQ(server->targets().size(), 0u);
}

TEST_F(FlowTest, UnknownPlayModeStartsNoInitialisationAndNeverGoesOn) {
    buildVersion(appVersion, {100});
    startFlow(static_cast<respkg::PlayMode>(7));
    // Compared right after the start, so the failure is posted within the start call and not in a
    // later frame.
    EXPECT_THAT(messages.entries, ElementsAre("PatchStatesChange:Initialize Packages！", "InitializeFailed"));
    EXPECT_THAT(log.texts(engine::LogLevel::Warning), ElementsAre("Unsupported play mode: 7"));
    auto package = respkg::ResourceSystem::current().tryGetPackage("DefaultPackage");
    ASSERT_TRUE(package);
    // The package exists but its status is None, not Failed: no initialisation was begun on it.
    EXPECT_EQ(package->initializeStatus(), engine::OperationStatus::None);
    // Each retry fails inside the click, while the pressed box is still on screen: the first retry
    // needs a second box, the second retry reuses the first one.
    pressOk(shownBoxes()[0]);
    for (int i = 0; i < 20; ++i)
        frame();
    EXPECT_EQ(operation->CurrentNode(), "FsmInitializePackage");
    // One failure from the start and one from the retry. The frames in between add none.
    EXPECT_EQ(countOf("InitializeFailed"), 2u);
    ASSERT_EQ(shownBoxes().size(), 1u);
    pressOk(shownBoxes()[0]);
    // No frame has run since the press, so the third failure comes from inside the click.
    EXPECT_EQ(countOf("InitializeFailed"), 3u);
    // Counts hidden boxes too: three failures were served by two boxes, with one on screen at a
    // time.
    EXPECT_EQ(allBoxes().size(), 2u);
    ASSERT_EQ(shownBoxes().size(), 1u);
    EXPECT_EQ(boxText(shownBoxes()[0]), "Failed to initialize package !");
}

TEST_F(FlowTest, AMessageTypeTheFlowDoesNotHandleIsNotImplemented) {
    buildVersion(appVersion, {100});
    startFlow();
    try {
        // Calls the handler directly, because the flow does not listen for this type and the bus
        // would not bring it there.
        PatchOperationProbe::handle(*operation, PatchEventDefine::InitializeFailed());
        FAIL() << "no error";
    } catch (const engine::NotImplemented& error) {
        // The error text names the type as the outer name, a plus sign and the inner name.
        EXPECT_STREQ(error.what(), "PatchEventDefine+InitializeFailed");
    }
}

TEST_F(FlowTest, AFlowDroppedWhileAStepWaitsLeavesTheStepHarmless) {
    buildVersion(appVersion, {100});
    startFlow();
    // This node begins with its half-second wait, so the flow is dropped before the version
    // request is sent.
    ASSERT_TRUE(runUntil([&] { return operation->CurrentNode() == "FsmUpdatePackageVersion"; }));
    // The package system lets go of an ended operation at its next update; then the flow is gone.
    operation->abort();
    // Watches the flow without keeping it alive. The test's own reference is given up next, so the
    // package system's is the last to go.
    std::weak_ptr<PatchOperation> flow = operation;
    operation.reset();
    messages.entries.clear();
    frame();
    EXPECT_TRUE(flow.expired());
    // If the waiting step still ran after the flow was gone, it would post a message or ask the
    // server for the version; the two checks below rule out both.
    for (int i = 0; i < 40; ++i)
        frame();
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_EQ(server->requestsFor(androidFolder + "/DefaultPackage.version"), 0);
}

// The folder address by platform and base address: logged twice (main and fallback) before initialising.
struct AddressCase {
    const char* name;
    engine::RuntimePlatform platform;
    const char* base;
    // The complete address expected in the log, base included, not just the folder part.
    const char* folder;
    friend void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }
};

class FlowAddressTest : public FlowTest, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(FlowAddressTest, HostModeLogsTheBaseAndFolderAddressTwice) {
    const AddressCase& c = GetParam();
    // The platform is given when the engine starts, so the running engine is replaced before the
    // flow is made.
    stopEngine();
    startEngine(c.platform);
    // No version is built for these cases. The lines are compared as soon as the start call
    // returns, so no answer from the address is needed.
    startFlow(respkg::PlayMode::WebPlayMode, "BuiltinBuildPipeline", c.base);
    EXPECT_THAT(log.texts(engine::LogLevel::Info), ElementsAre(c.base, c.folder, c.base, c.folder));
}

// A platform without a folder of its own gets the Android folder directly under CDN, one level
// less than the others. With an empty base the folder address simply begins with a slash.
INSTANTIATE_TEST_SUITE_P(
    Addresses, FlowAddressTest,
    ::testing::Values(AddressCase{"Android", engine::RuntimePlatform::Android, "https://cdn.example",
                                  "https://cdn.example/CDN/Quellhaven/Android/1.0.3"},
                      AddressCase{"IOS", engine::RuntimePlatform::IOS, "https://cdn.example",
                                  "https://cdn.example/CDN/Quellhaven/iOS/1.0.3"},
                      AddressCase{"Web", engine::RuntimePlatform::WebPlayer, "https://cdn.example",
                                  "https://cdn.example/CDN/Quellhaven/WebGL/1.0.3"},
                      AddressCase{"Desktop", engine::RuntimePlatform::Other, "https://cdn.example",
                                  "https://cdn.example/CDN/Android/1.0.3"},
                      AddressCase{"EmptyBase", engine::RuntimePlatform::Android, "",
                                  "/CDN/Quellhaven/Android/1.0.3"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace updatetest

namespace updatetest {
namespace {

// The other tests start through the fixture's helper; this one builds the operation itself, so
// that the address has to come from the driver and the environment variable.
TEST_F(FlowTest, ByDefaultTheAddressComesFromTheStartUpDriver) {
    buildVersion(appVersion, {100});
    ::setenv(Boot::ServerAddressVariable, server->baseUrl().c_str(), 1);
    Boot* boot = Boot::Instance();
    ASSERT_NE(boot, nullptr);
    // The version is part of the folder address, so it must be the one that was built for the
    // server.
    boot->AppVersion = appVersion;
    openWindow();
    // Opening the window may have written to the log, and the comparison below allows the four
    // address lines and nothing else.
    log.clear();
    // Made without a base address, unlike the flows of the address cases. The window has to be
    // open already, because the first status is posted while the operation starts.
    operation = std::make_shared<PatchOperation>("DefaultPackage", "BuiltinBuildPipeline",
                                                 respkg::PlayMode::HostPlayMode);
    respkg::ResourceSystem::current().startOperation(operation);
    EXPECT_THAT(log.texts(engine::LogLevel::Info),
                ::testing::ElementsAreArray(addressLines(server->baseUrl(), androidFolder)));
    // The box shows that the address works as well as being logged: version, manifest and file
    // list all had to be fetched from it.
    ASSERT_TRUE(runUntil([&] { return !shownBoxes().empty(); }));
    // A result of 0 means that the text starts with these words; the size that follows is left
    // open.
    EXPECT_EQ(boxText(shownBoxes()[0]).rfind("Found update patch files, Version 1.0.3", 0), 0u);
    ::unsetenv(Boot::ServerAddressVariable);
}

} // namespace
} // namespace updatetest
