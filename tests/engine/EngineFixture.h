// A fresh engine per test with a manual clock and a captured log.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/AsyncOperation.h"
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
    void frame(double seconds = 1.0 / 60) {
        clock->advance(seconds);
        engine.frameLoop().step();
    }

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

// An operation that the test finishes by hand.
class ManualOperation : public engine::AsyncOperation {
public:
    using AsyncOperation::fail;
    using AsyncOperation::succeed;
};

// "what@frame", with the current engine's frame count.
inline std::string at(const std::string& what) {
    return what + "@" + std::to_string(engine::Engine::current().frameLoop().frameCount());
}

// Lives in a coroutine frame and notes "released" when the frame is destroyed.
struct FrameGuard {
    explicit FrameGuard(std::vector<std::string>* calls) : calls(calls) {}
    FrameGuard(const FrameGuard&) = delete;
    FrameGuard& operator=(const FrameGuard&) = delete;
    ~FrameGuard() { calls->push_back("released"); }
    std::vector<std::string>* calls;
};

} // namespace enginetest
