/*
 * Counts over successive frames how long the same OK path has been in front, then finds the button
 * anew by that path and presses it.
 */
#include "DialogAutoConfirm.h"

#include "StatusView.h"
#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/ShownObjectPath.h"

DialogAutoConfirm::DialogAutoConfirm(engine::Engine& engine, bool autoConfirm, int framesBeforePress)
    : engine_(engine), framesBeforePress_(framesBeforePress) {
    if (autoConfirm) service_ = engine.addFrameService([this] { onFrame(); });
}

DialogAutoConfirm::~DialogAutoConfirm() {
    if (service_ >= 0) engine_.removeFrameService(service_);
}

void DialogAutoConfirm::onFrame() {
    const StatusView view = readStatusView(engine_);
    const std::string front = view.dialogs.empty() ? std::string() : view.dialogs.back().okPath;
    // A path counts 0 on its first frame, so with 30 the press comes on its 31st consecutive
    // frame.
    shownFrames_ = front == frontOkPath_ ? shownFrames_ + 1 : 0;
    frontOkPath_ = front;
    if (front.empty() || shownFrames_ < framesBeforePress_) return;
    engine::SceneObject* object = engine::findShownObject(engine_.scenes(), front);
    auto* button = object ? object->getComponent<engine::Button>() : nullptr;
    if (!button) return;
    engine::log::info("player: auto-confirm presses " + front);
    button->press();
    // Forgetting the path restarts the count, so a dialog that stays up is pressed again only
    // after another full wait.
    shownFrames_ = 0;
    frontOkPath_.clear();
}
