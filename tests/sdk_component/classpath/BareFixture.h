// A fresh engine with a captured log and a main-thread dispatcher, for test binaries whose JVM class path
// lacks a piece on purpose; handlers for the consent helper that note what reached them.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QuorinSDK/QuorinSDKGoogleUMP.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThreadDispatcher.h"
#include "platform/engine/SceneObject.h"

namespace classpathtest {

using Text = std::optional<std::string>;

class BareFixture : public ::testing::Test {
protected:
    BareFixture() : capture(log), engine(settings()) {
        engine::SceneObject::create("Dispatcher")->addComponent<engine::MainThreadDispatcher>();
    }

    static engine::EngineSettings settings() {
        engine::EngineSettings s;
        s.clock = std::make_shared<engine::ManualClock>();
        return s;
    }

    QuorinSDKNS::QuorinSDKGoogleUMP::Action note(std::string what) {
        return [this, what] { calls.push_back(what); };
    }
    QuorinSDKNS::QuorinSDKGoogleUMP::FailAction noteFail(std::string what) {
        return [this, what](std::int32_t code, const Text& message) {
            calls.push_back(what + " " + std::to_string(code) + " " + message.value_or("<null>"));
        };
    }

    // Every consent event, as the listener proxies would queue them, then the frame that runs them.
    void fireEveryConsentEvent() {
        QuorinSDKNS::QuorinSDKGoogleUMP::GoogleUMPInitListener init;
        init.invoke("onInitSDK", {});
        init.invoke("onUMPGatherSuccess", {});
        init.invoke("onUMPGatherFailed", {3, Text("no form")});
        QuorinSDKNS::QuorinSDKGoogleUMP::GoogleUMPPrivacyListener privacy;
        privacy.invoke("onSuccess", {});
        privacy.invoke("onFailed", {-7, Text()});
        engine.frameLoop().step();
    }

    // The calls that reach every handler of both requests.
    static std::vector<std::string> everyHandler() {
        return {"initSDK", "success", "fail 3 no form", "privacy", "privacy fail -7 <null>"};
    }

    engine::CapturingLogSink log;
    engine::ScopedLogSink capture;
    engine::Engine engine;
    std::vector<std::string> calls;
};

} // namespace classpathtest
