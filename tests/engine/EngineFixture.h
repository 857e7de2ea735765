// A fresh engine per test with a manual clock and a captured log.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace enginetest {

class EngineFixture : public ::testing::Test {
protected:
    explicit EngineFixture(std::filesystem::path builtinRoot = {})
        : clock(std::make_shared<engine::ManualClock>()), capture(log),
          engine(settings(clock, std::move(builtinRoot))) {}

    static engine::EngineSettings settings(std::shared_ptr<engine::ManualClock> clock,
                                           std::filesystem::path builtinRoot) {
        engine::EngineSettings s;
        s.clock = std::move(clock);
        s.builtinRoot = std::move(builtinRoot);
        return s;
    }
    // One frame, 1/60 s of real time later.
    void frame(double seconds = 1.0 / 60) { engine.frameLoop().run(1, seconds); }

    std::vector<std::string> calls; // outlives the engine, so hooks that run at shut-down can record
    std::shared_ptr<engine::ManualClock> clock;
    engine::CapturingLogSink log;
    engine::ScopedLogSink capture;
    engine::Engine engine;
};

// Records its hooks into a shared list as "name:hook".
class Recorder : public engine::Component {
public:
    static constexpr std::string_view TypeName = "Recorder";
    Recorder() = default;
    Recorder(std::vector<std::string>* calls, std::string name) : calls_(calls), name_(std::move(name)) {}
    void onCreate() override { note("create"); }
    void onStart() override { note("start"); }
    void onUpdate() override { note("update"); }
    void onPause(bool paused) override { note(paused ? "pause" : "resume"); }
    void onDestroy() override { note("destroy"); }
    void onQuit() override { note("quit"); }

private:
    void note(const char* hook) {
        if (calls_) calls_->push_back(name_ + ":" + hook);
    }
    std::vector<std::string>* calls_ = nullptr;
    std::string name_;
};

} // namespace enginetest
