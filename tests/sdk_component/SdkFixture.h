// A fresh engine per test (manual clock, captured log, temporary streaming-assets and data folders) with a
// main-thread dispatcher in the scene and Java's player messages delivered every frame; helpers that read
// what the Java test doubles recorded.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "QuorinSDK/QuorinSDK.h"
#include "QuorinSDK/QuorinSDKComponents.h"
#include "QuorinSDK/bridge/QuorinSDKBridgeAndroid.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/JsonReader.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThreadDispatcher.h"
#include "platform/engine/SceneObject.h"
#include "platform/java/JavaClass.h"
#include "platform/java/MessageDelivery.h"
#include "tests/java/JavaCallLog.h"
#include "tests/support/AttributionStoreReset.h"

namespace sdktest {

using Text = std::optional<std::string>;

using javacalls::Arg;
using javacalls::Call;
using javacalls::string;

// Must match the name that the fixture's constructor installs; the double records the activity as
// its class name, a colon and that name.
inline const Arg activityArg{"java.lang.Object", "com.quellhaven.tests.FakeActivity:main-activity"};

// A Java test double class with the CallLog control methods.
class JavaDouble {
public:
    explicit JavaDouble(std::string className) : class_(className) {}

    // Recorded calls and scripted answers live in static Java state, which outlasts a C++ object
    // of this class. Without a reset they would leak into the next test.
    void reset() const { class_.callStatic("reset", {}); }
    void scriptResult(const char* method, Text result) const {
        class_.callStatic("scriptResult", {Text(method), std::move(result)});
    }
    void scriptFailure(const char* method, const char* message) const {
        class_.callStatic("scriptFailure", {Text(method), Text(message)});
    }
    // Reads the calls from Java anew each time, so a later call to this method also sees what was
    // recorded in between.
    std::vector<Call> calls() const { return javacalls::recordedCalls(class_); }
    const java::JavaClass& javaClass() const { return class_; }

private:
    java::JavaClass class_;
};

// Gives each test its own engine and folders and puts the process-wide Java state back to a known
// start. Tests drive time themselves: nothing moves until frames() is called.
class SdkFixture : public ::testing::Test {
protected:
    SdkFixture()
        : root(makeRoot()), clock(std::make_shared<engine::ManualClock>()), capture(log),
          engine(settings(root, clock)), delivery(engine) {
        // Registration comes first because loading a scene finds component types by their names,
        // "QuorinSDK" among them.
        QuorinSDKNS::registerQuorinSDKComponents(engine.components());
        // The attribution store and the two Java doubles belong to the process and not to the
        // engine, so building a new engine does not clear them.
        testsupport::resetAttributionStore();
        javaBridge.reset();
        consentHelper.reset();
        installActivity("main-activity");
        dispatcher = engine::SceneObject::create("Dispatcher");
        dispatcher->addComponent<engine::MainThreadDispatcher>();
    }
    ~SdkFixture() override {
        // The engine is still alive at this point, since members are destroyed after the
        // destructor's body. The error code keeps a failed removal from throwing out of a
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    static std::filesystem::path makeRoot() {
        static int counter = 0;
        // The process id separates test programs running side by side and the counter separates
        // tests within one, as in "qh-sdk3-4711-2". Removing the folder first clears leftovers of
        // an earlier process with the same id.
        auto dir = std::filesystem::temp_directory_path() /
                   ("qh-sdk3-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "streaming");
        std::filesystem::create_directories(dir / "data");
        return dir;
    }
    // Static because it runs in the initializer list before the engine exists; it sees only what
    // is passed in. The clock is shared, so the fixture's own pointer still moves the engine's
    // time.
    static engine::EngineSettings settings(const std::filesystem::path& root,
                                           std::shared_ptr<engine::ManualClock> clock) {
        engine::EngineSettings s;
        s.streamingAssetsRoot = root / "streaming";
        s.dataRoot = root / "data";
        s.clock = std::move(clock);
        return s;
    }

    static void installActivity(Text name) {
        java::JavaClass("com.quellhaven.tests.FakeActivity").callStatic("install", {std::move(name)});
    }

    void frames(int count = 1, double seconds = 1.0 / 60) {
        for (int i = 0; i < count; ++i) {
            // The clock moves before the step, so the frame already sees the new time. A count of
            // zero does nothing.
            clock->advance(seconds);
            engine.frameLoop().step();
        }
    }

    void writeStreamingFile(const std::string& name, const std::string& content) const {
        // The temporary stream closes at the end of the statement, so the content is written out
        // when this returns. An existing file is replaced.
        std::ofstream(root / "streaming" / name, std::ios::binary) << content;
    }

    // An SDK component on a new top-level object; its start-up runs at the next frame.
    QuorinSDKNS::QuorinSDK& addSdk(const std::string& objectName = "SDK") {
        return engine::SceneObject::create(objectName)->addComponent<QuorinSDKNS::QuorinSDK>();
    }
    // An SDK component authored with its configuration text (null for none), loaded as a scene.
    void loadSdkScene(const engine::Json& configText) {
        // Loading replaces the current scene along with the fixture's dispatcher, so the
        // description brings a dispatcher as well. Its type is registered below, before the load
        // looks it up.
        engine::Json scene = engine::Json::array();
        scene.push_back({{"name", "Dispatcher"}, {"components", {{{"type", "MainThreadDispatcher"}}}}});
        scene.push_back(
            {{"name", "SDK"},
             {"components", {{{"type", "QuorinSDK"}, {"fields", {{"configText", configText}}}}}}});
        engine.components().add<engine::MainThreadDispatcher>("MainThreadDispatcher");
        engine.scenes().loadSingle("SdkScene", scene);
    }

    // Java sends a native callback to "NativeInternalObject" (delivered at the next frame).
    static void sendNative(const char* operation, Text text) {
        java::JavaClass("com.quellhaven.player.GamePlayer")
            .callStatic("sendMessage", {Text("NativeInternalObject"), Text(operation), std::move(text)});
    }

    std::vector<std::string> infoLines() const { return log.texts(engine::LogLevel::Info); }

    // The order of the members matters: the engine is built from the folder and the clock and
    // after log capture has begun. Destruction runs in reverse, so delivery goes before the engine
    // and the capture before the sink it writes to.
    std::filesystem::path root;
    std::shared_ptr<engine::ManualClock> clock;
    engine::CapturingLogSink log;
    engine::ScopedLogSink capture;
    engine::Engine engine;
    java::MessageDelivery delivery;
    JavaDouble javaBridge{std::string(QuorinSDKNS::QuorinSDKBridgeAndroid::javaBridgeClass)};
    JavaDouble consentHelper{"com.quorinsdk.quorinandroidsdk.GoogleUMPHelper"};
    // Becomes null when the object is destroyed, for example by a scene load, so check it before
    // use after one.
    engine::Handle<engine::SceneObject> dispatcher;
};

} // namespace sdktest
