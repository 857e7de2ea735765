// A fresh engine per test with a captured log, the Java message delivery, a main-thread dispatcher, the
// callback receiver on "NativeInternalObject", a fresh ad adapter and account service over the Java
// bridge, and the Java double of the SDK's bridge class reset.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QuorinSDK/QuorinSDK.h"
#include "QuorinSDK/QuorinSDKAd.h"
#include "QuorinSDK/QuorinSDKComponents.h"
#include "QuorinSDK/QuorinSDKUserAccount.h"
#include "QuorinSDK/bridge/QuorinSDKBridgeAndroid.h"
#include "QuorinSDK/bridge/QuorinSDKBridgeFactory.h"
#include "QuorinSDK/bridge/QuorinSDKCallback.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/JsonReader.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThreadDispatcher.h"
#include "platform/engine/ObjectMessages.h"
#include "platform/engine/SceneObject.h"
#include "platform/java/JavaClass.h"
#include "platform/java/MessageDelivery.h"
#include "platform/java/PlayerMessageQueue.h"
#include "tests/java/JavaCallLog.h"
#include "tests/support/AttributionStoreReset.h"

namespace answerstest {

using Text = std::optional<std::string>;

using javacalls::Arg;
using javacalls::Call;
using javacalls::string;

// Gives each test its own directory. The process id separates test programs running side by side
// and the counter separates tests within one: the first test of process 4242 gets
// "qh-sdk-answers-4242-1".
inline std::filesystem::path freshDataRoot() {
    static int counter = 0;
    auto root = std::filesystem::temp_directory_path() /
                ("qh-sdk-answers-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    // Process ids are reused, so a directory left by an earlier run may carry the same name.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    return root;
}

class AnswersFixture : public ::testing::Test {
protected:
    AnswersFixture()
        : dataRoot(freshDataRoot()), capture(log), engine(settings(dataRoot)), delivery(engine),
          javaBridge(std::string(QuorinSDKNS::QuorinSDKBridgeAndroid::javaBridgeClass)) {
        // The queue is shared by the whole process; messages left by an earlier test are thrown
        // away here.
        java::PlayerMessageQueue::instance().drain([](const java::PlayerMessage&) {});
        javaBridge.callStatic("reset", {});
        java::JavaClass("com.quellhaven.tests.FakeActivity").callStatic("install", {Text("main-activity")});
        // Must come before addSdk(), which finds the component type by name and uses the result
        // unchecked.
        QuorinSDKNS::registerQuorinSDKComponents(engine.components());
        testsupport::resetAttributionStore();
        auto bridge = QuorinSDKNS::QuorinSDKBridgeFactory::instance;
        // Both singletons outlive a test. Replacing them drops earlier listeners and handlers,
        // some of which point into a fixture that is gone.
        QuorinSDKNS::QuorinSDKAd::instance() = std::make_shared<QuorinSDKNS::BridgeAdapterInterface>(bridge);
        QuorinSDKNS::QuorinSDKUserAccount::instance() =
            std::make_shared<QuorinSDKNS::QuorinSDKUserAccount>(bridge);
        // Queued answers need this dispatcher when they arrive, not just when they run.
        engine::SceneObject::create("Dispatcher")->addComponent<engine::MainThreadDispatcher>();
    }

    ~AnswersFixture() override {
        // The engine is stopped before its data directory is removed.
        engine.shutdown();
        std::error_code ignored;
        // The error_code overload does not throw on a file error, which matters in a destructor.
        std::filesystem::remove_all(dataRoot, ignored);
    }

    // Static, because it runs in the constructor's initializer list while the engine member does
    // not exist yet.
    static engine::EngineSettings settings(const std::filesystem::path& dataRoot) {
        engine::EngineSettings s;
        s.clock = std::make_shared<engine::ManualClock>();
        s.dataRoot = dataRoot;
        s.streamingAssetsRoot = dataRoot / "streaming";
        return s;
    }

    // The receiver alone, as the SDK component's start-up would bind it.
    QuorinSDKNS::QuorinSDKCallback& addReceiver() {
        // The name has to match the target used by deliver().
        return engine::SceneObject::create("NativeInternalObject")
            ->addComponent<QuorinSDKNS::QuorinSDKCallback>();
    }

    // The SDK component as content makes it: by its registered name, with the authored configuration.
    QuorinSDKNS::QuorinSDK& addSdk(const Text& configText) {
        // The fields are filled before the component joins its object, so it never sits in the
        // scene without its configuration. A missing text becomes JSON null, which stays distinct
        // from an empty string.
        const auto* type = engine.components().find("QuorinSDK");
        auto component = type->make();
        engine::Json fields = engine::Json::object();
        fields["configText"] = configText ? engine::Json(*configText) : engine::Json();
        engine::ComponentRegistry::readFields(*type, *component, fields, engine::FieldContext{});
        return static_cast<QuorinSDKNS::QuorinSDK&>(
            engine::SceneObject::create("QuorinSDK")->addComponent(std::move(component)));
    }

    // A native callback as the platform hands it to "NativeInternalObject".
    static void deliver(std::string_view operation, const Text& text) {
        // Goes straight to the receiver, so an error thrown while handling the message comes out
        // of this call.
        engine::deliverMessage("NativeInternalObject", operation, text);
    }

    // One step starts newly added components and runs the queued answers.
    void frame() { engine.frameLoop().step(); }

    void scriptAnswer(const char* method, const char* callback, const Text& text) const {
        javaBridge.callStatic("scriptAnswer", {Text(method), Text(callback), text});
    }
    // Results are given as text whatever the Java type, for example "true" for a boolean.
    void scriptResult(const char* method, const Text& result) const {
        javaBridge.callStatic("scriptResult", {Text(method), result});
    }
    void scriptFailure(const char* method, const char* message) const {
        javaBridge.callStatic("scriptFailure", {Text(method), Text(message)});
    }

    std::vector<Call> javaCalls() const { return javacalls::recordedCalls(javaBridge); }

    std::vector<std::string> infoLines() const { return log.texts(engine::LogLevel::Info); }

    // Members are built in this order and destroyed in reverse. The log precedes the capture that
    // writes into it, and the engine precedes the delivery built on it.
    std::filesystem::path dataRoot;
    engine::CapturingLogSink log;
    engine::ScopedLogSink capture;
    engine::Engine engine;
    java::MessageDelivery delivery;
    java::JavaClass javaBridge;
};

} // namespace answerstest
