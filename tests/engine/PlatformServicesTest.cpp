/*
 * Checks queued main-thread actions, a preferences file and asynchronous file reads through their
 * visible effects. The dispatcher tests queue work and then run a frame, since nothing queued runs
 * earlier. The preferences tests work in temporary directories and read back through a second
 * object or the file itself to see what reached the disk. The streaming tests build their own
 * engine over a temporary root and step its frame loop by hand.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/engine/MainThreadDispatcher.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StreamingAssets.h"
#include "tests/engine/EngineFixture.h"
#include "tests/support/TestFiles.h"

namespace enginetest {
namespace {

namespace fs = std::filesystem;

using testfiles::TempDir;

class DispatcherTest : public EngineFixture {};

TEST_F(DispatcherTest, EnqueueWithoutADispatcherFails) {
    EXPECT_FALSE(engine::MainThreadDispatcher::exists());
    EXPECT_THROW(engine::MainThreadDispatcher::enqueue([] {}), engine::Error);
}

TEST_F(DispatcherTest, ActionsFromOtherThreadsRunAtTheNextUpdateInArrivalOrderDespiteFailures) {
    engine::SceneObject::create("Dispatcher")->addComponent<engine::MainThreadDispatcher>();
    std::vector<std::string> ran;
    std::thread worker([&] {
        engine::MainThreadDispatcher::enqueue([&] { ran.push_back("first"); });
        engine::MainThreadDispatcher::enqueue([] { throw engine::Error("second fails"); });
        engine::MainThreadDispatcher::enqueue([&] { ran.push_back("third"); });
    });
    // Joining first puts the three actions in the queue before the frame and keeps two threads
    // from touching `ran` at once. The list is still empty here because enqueue does not run an
    // action on the calling thread.
    worker.join();
    EXPECT_TRUE(ran.empty());
    frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "third"}));
    EXPECT_EQ(log.texts(engine::LogLevel::Exception), std::vector<std::string>{"second fails"});
}

TEST_F(DispatcherTest, ActionQueuedByAnActionWaitsForTheNextFrame) {
    engine::SceneObject::create("Dispatcher")->addComponent<engine::MainThreadDispatcher>();
    int inner = 0;
    // The inner action arrives while the dispatcher is working through its queue, so it has to be
    // left for the next update: `inner` is 0 after one frame and 1 after two.
    engine::MainThreadDispatcher::enqueue([&] { engine::MainThreadDispatcher::enqueue([&] { ++inner; }); });
    frame();
    EXPECT_EQ(inner, 0);
    frame();
    EXPECT_EQ(inner, 1);
}

TEST(PreferencesTest, SavedValuesSurviveAndUnsavedOnesDoNot) {
    const TempDir dir("qh-engine-prefs");
    const fs::path file = dir.path() / "preferences.json";
    {
        engine::Preferences prefs(file);
        prefs.setString("attribution", "{\"a\":1}");
        prefs.save();
        // Set after the save and dropped with the object at the end of this block, so destroying
        // the object must not write it out.
        prefs.setString("unsaved", "x");
    }
    engine::Preferences again(file);
    EXPECT_EQ(again.getString("attribution"), "{\"a\":1}");
    EXPECT_FALSE(again.hasKey("unsaved"));
    EXPECT_EQ(again.getString("missing", "fallback"), "fallback");
}

TEST(PreferencesTest, DamagedFileReadsAsEmptyAndIsLogged) {
    engine::CapturingLogSink log;
    engine::ScopedLogSink capture(log);
    const TempDir dir("qh-engine-prefs-bad");
    const fs::path file = dir.path() / "preferences.json";
    // The unnamed stream closes at the end of this statement, so the text is in the file before
    // the constructor below reads it.
    std::ofstream(file) << "{not json";
    engine::Preferences prefs(file);
    EXPECT_FALSE(prefs.hasKey("anything"));
    EXPECT_EQ(log.texts(engine::LogLevel::Error).size(), 1u);
}

// A save that the system refuses names the file and the system's reason, and the saved file stays whole.
TEST(PreferencesTest, ASaveThatCannotBeWrittenSaysWhy) {
    const fs::path dir = testfiles::makeTempDir("qh-engine-prefs-refused");
    struct Remove {
        fs::path dir;
        ~Remove() {
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        }
    } remove{dir};
    const fs::path saved = dir / "full" / "preferences.json";
    testfiles::writeText(saved, "{\"kept\":\"1\"}");
    // The test counts on save() writing to a temporary name made of the target, ".tmp" and the
    // process id. Linking that name to /dev/full makes the write fail for lack of space; a change
    // to the naming must be repeated here.
    fs::create_symlink("/dev/full", saved.string() + ".tmp" + std::to_string(::getpid()));
    testfiles::writeText(dir / "plain", "");
    const struct {
        fs::path file;
        std::string reason;
    } cases[] = {{saved, "No space left on device"}, {dir / "plain" / "preferences.json", "Not a directory"}};
    for (const auto& c : cases) {
        engine::Preferences prefs(c.file);
        prefs.setString("new", "2");
        try {
            prefs.save();
            // A non-fatal failure, so the second case and the check of the saved file still run.
            ADD_FAILURE() << "saved " << c.file;
        } catch (const engine::Error& error) {
            EXPECT_EQ(std::string(error.what()), "cannot write " + c.file.string() + ": " + c.reason);
        }
    }
    EXPECT_EQ(testfiles::readText(saved), "{\"kept\":\"1\"}");
}

class StreamingAssetsTest : public ::testing::Test {
protected:
    // Members are built in declaration order: settings() reads `root`, so `root` must stay
    // declared before `engine`. On the way out the engine goes first, while the log and the folder
    // still exist.
    StreamingAssetsTest() : root(folder.path()), capture(log), engine(settings()) {
        std::ofstream(root / "QuorinSDKConfig.txt") << "config text";
    }
    engine::EngineSettings settings() {
        engine::EngineSettings s;
        s.streamingAssetsRoot = root;
        return s;
    }
    const TempDir folder{"qh-engine-streaming"};
    fs::path root;
    engine::CapturingLogSink log;
    engine::ScopedLogSink capture;
    engine::Engine engine;
};

TEST_F(StreamingAssetsTest, ReadCompletesOnTheMainThreadAtTheNextFrame) {
    auto read = engine::StreamingAssets::readAsync("QuorinSDKConfig.txt");
    EXPECT_FALSE(read->isDone());
    engine.frameLoop().step();
    ASSERT_TRUE(read->succeeded());
    EXPECT_EQ(read->text(), "config text");
}

TEST_F(StreamingAssetsTest, MissingFilesAndEscapingPathsFail) {
    for (const char* path : {"QuorinSDKConfig.json", "../outside.txt", "/etc/passwd", "a//b", ""}) {
        SCOPED_TRACE(path);
        auto read = engine::StreamingAssets::readAsync(path);
        engine.frameLoop().step();
        EXPECT_EQ(read->status(), engine::OperationStatus::Failed);
        EXPECT_FALSE(read->error().empty());
        EXPECT_TRUE(read->bytes().empty());
    }
}

} // namespace
} // namespace enginetest
