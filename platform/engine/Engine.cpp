/*
 * Builds the engine's services from the settings and publishes the engine through one process-wide
 * pointer. The constructor sets that pointer and the destructor clears it last, so hooks run by
 * shutdown() can still call Engine::current(). shutdown() sends the quit hooks, destroys the
 * objects, stops the routines and then frees what was buried.
 */
#include "platform/engine/Engine.h"

#include "platform/engine/Button.h"
#include "platform/engine/Lifecycle.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThreadDispatcher.h"
#include "platform/engine/TextLabel.h"

namespace engine {
namespace {

// The engine of the process; the static services that game code calls reach it here.
Engine* currentEngine = nullptr;

void registerBuiltinComponents(ComponentRegistry& registry) {
    registry.add<TextLabel>("TextLabel").field("text", &TextLabel::text);
    registry.add<RichTextLabel>("RichTextLabel").field("text", &RichTextLabel::text);
    registry.add<Slider>("Slider")
        .field("value", &Slider::value)
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue);
    registry.add<Button>("Button").field("interactable", &Button::interactable);
    registry.add<MainThreadDispatcher>("MainThreadDispatcher");
}

} // namespace

Engine::Engine(EngineSettings settings)
    : settings_(std::move(settings)), application_(settings_.platform, settings_.playing, settings_.screen),
      builtins_(settings_.builtinRoot),
      preferences_(settings_.dataRoot.empty() ? std::filesystem::path()
                                              : settings_.dataRoot / "preferences.json"),
      frameLoop_(*this, settings_.clock) {
    // Throwing here leaves the existing engine's pointer alone, since the destructor does not run
    // for an object whose constructor failed.
    if (currentEngine) throw Error("an engine already exists");
    currentEngine = this;
    registerBuiltinComponents(components_);
}

Engine::~Engine() {
    shutdown();
    // Repeated for routines started after an earlier explicit shutdown(), which makes the call
    // above return at once.
    frameLoop_.stopAllRoutines();
    scenes_.freeBuried();
    currentEngine = nullptr;
}

Engine& Engine::current() {
    if (!currentEngine) throw Error("no engine is running");
    return *currentEngine;
}

bool Engine::exists() {
    return currentEngine != nullptr;
}

void Engine::setPaused(bool paused) {
    for (auto& c : scenes_.allComponents())
        if (c && c->isActiveAndAlive() && c->isCreated()) runHook([&] { c->onPause(paused); });
}

void Engine::shutdown() {
    if (shutDown_) return;
    // Set before the hooks run, so a quit hook that calls shutdown() again does not start a second
    // pass.
    shutDown_ = true;
    // Unlike onPause, onQuit also reaches inactive components, provided they were created.
    for (auto& c : scenes_.allComponents())
        if (c && c->isCreated()) runHook([&] { c->onQuit(); });
    scenes_.destroyAll();
    frameLoop_.stopAllRoutines();
    scenes_.freeBuried();
    application_.setPlaying(false);
}

} // namespace engine
