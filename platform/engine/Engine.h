// The engine: owns the scenes, the frame loop, the application facts, the registries, the built-in
// resources and the message bus. One engine exists at a time (the player's or a test's); the static
// services that game code calls reach it through Engine::current(). Main thread only, except post().
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/engine/Application.h"
#include "platform/engine/BuiltinResources.h"
#include "platform/engine/Clock.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/MainThreadQueue.h"
#include "platform/engine/MessageBus.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/Scenes.h"
#include "platform/engine/TypeRegistry.h"

namespace engine {

struct EngineSettings {
    std::filesystem::path builtinRoot;         // the application's built-in resources
    std::filesystem::path streamingAssetsRoot; // the read-only streaming-assets folder
    std::filesystem::path dataRoot;            // writable data (the package cache lives here)
    RuntimePlatform platform = RuntimePlatform::Android;
    bool playing = true;
    ScreenSettings screen;
    std::shared_ptr<Clock> clock; // the steady clock when none is given
};

class Engine {
public:
    explicit Engine(EngineSettings settings = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that exists now; throws engine::Error when there is none.
    static Engine& current();
    static bool exists();

    const EngineSettings& settings() const { return settings_; }
    FrameLoop& frameLoop() { return frameLoop_; }
    Scenes& scenes() { return scenes_; }
    Application& application() { return application_; }
    ComponentRegistry& components() { return components_; }
    RecordRegistry& records() { return records_; }
    BuiltinResources& builtins() { return builtins_; }
    MessageBus& messageBus() { return messageBus_; }
    MainThreadQueue& mainThreadQueue() { return queue_; }
    // The key-value preferences, kept under the data root.
    Preferences& preferences() { return preferences_; }

    // Queues `action` for the main thread; callable from any thread.
    void post(std::function<void()> action) { queue_.post(std::move(action)); }
    int addFrameService(std::function<void()> service) {
        return frameLoop_.addFrameService(std::move(service));
    }
    void removeFrameService(int id) { frameLoop_.removeFrameService(id); }

    // Application pause (true) or resume (false), sent to every active component.
    void setPaused(bool paused);
    // Sends the quit hook to every component, then destroys every object. Runs once.
    void shutdown();

private:
    EngineSettings settings_;
    Application application_;
    ComponentRegistry components_;
    RecordRegistry records_;
    MainThreadQueue queue_;
    Scenes scenes_;
    BuiltinResources builtins_;
    MessageBus messageBus_;
    Preferences preferences_;
    FrameLoop frameLoop_;
    bool shutDown_ = false;
};

} // namespace engine
