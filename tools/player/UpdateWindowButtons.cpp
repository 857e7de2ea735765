/*
 * Runs once per engine frame: collects the visible OK buttons of the update window by path, then
 * logs, counts or presses them. The counts in shownFrames_ carry over from one frame to the next.
 */
#include "UpdateWindowButtons.h"

#include <vector>

#include "Main/StartUp/PatchLogic/PatchWindow.h"
#include "Main/Support/TemplatePaths.h"
#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/ShownObjectPath.h"

namespace {

bool insideUpdateWindow(const engine::SceneObject& object) {
    for (const engine::SceneObject* at = &object; at; at = at->parent())
        if (at->getComponent<PatchWindow>()) return true;
    return false;
}

} // namespace

UpdateWindowButtons::UpdateWindowButtons(engine::Engine& engine, bool autoConfirm, int framesBeforePress)
    : engine_(engine), autoConfirm_(autoConfirm), framesBeforePress_(framesBeforePress),
      service_(engine.addFrameService([this] { onFrame(); })) {}

UpdateWindowButtons::~UpdateWindowButtons() {
    // The registered callback captures this, so it must not outlive the object.
    engine_.removeFrameService(service_);
}

void UpdateWindowButtons::onFrame() {
    // Buttons are gathered first and pressed after the walk, since a press may change the scene.
    // The handle is tested again before pressing because an earlier press may have destroyed that
    // button.
    std::map<std::string, engine::Handle<engine::Button>> visible;
    engine_.scenes().forEachComponent([&](engine::Component& component) {
        auto* button = dynamic_cast<engine::Button*>(&component);
        if (!button || !button->isActiveAndAlive() || button->sceneObject().name() != PatchWindowPaths::BoxOk)
            return;
        if (insideUpdateWindow(button->sceneObject()))
            visible[engine::shownPathOf(engine_.scenes(), button->sceneObject())] = button;
    });
    std::map<std::string, int> stillShown;
    for (auto& [path, button] : visible) {
        auto it = shownFrames_.find(path);
        // The first sighting counts as 0, so a limit of 30 presses on the 31st consecutive frame.
        int frames = it == shownFrames_.end() ? 0 : it->second + 1;
        if (frames == 0) engine::log::info("player: the update window waits for: press " + path);
        if (autoConfirm_ && frames >= framesBeforePress_ && button) {
            engine::log::info("player: auto-confirm presses " + path);
            button->press();
            // A pressed path is left out of stillShown; if its button is still visible next frame,
            // it is logged and counted from 0 again.
            continue;
        }
        stillShown[path] = frames;
    }
    shownFrames_ = std::move(stillShown);
}
