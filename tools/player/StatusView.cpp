/*
 * Takes a fresh snapshot of the scene on each call and keeps nothing between calls. The patch
 * window supplies the progress, status and boxes; then the root objects of the loaded scenes are
 * tested as dialogs, and the boot error comes last. A label, button or slider that is not found
 * leaves an empty text or a default, so a partly built window can still be read.
 */
#include "StatusView.h"

#include <algorithm>

#include "Main/StartUp/Boot.h"
#include "Main/StartUp/PatchLogic/PatchWindow.h"
#include "Main/Support/TemplatePaths.h"
#include "platform/engine/Button.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ShownObjectPath.h"
#include "platform/engine/TextLabel.h"

namespace {

template <class Label>
std::string textAt(const engine::SceneObject& object, std::string_view path) {
    const auto* label = object.getComponentInChild<Label>(path);
    return label ? label->text : std::string();
}

std::string buttonPath(engine::Engine& engine, const engine::SceneObject& object, std::string_view path) {
    // An empty result means that the child is missing or has no Button component; readDialog
    // relies on this to reject an object.
    const engine::SceneObject* button = object.find(path);
    return button && button->getComponent<engine::Button>() ? engine::shownPathOf(engine.scenes(), *button)
                                                            : std::string();
}

void readWindow(engine::Engine& engine, const PatchWindow& window, StatusView& view) {
    const engine::SceneObject& root = window.sceneObject();
    view.windowShown = true;
    view.status = textAt<engine::TextLabel>(root, PatchWindowPaths::Tips);
    if (const auto* slider = root.getComponentInChild<engine::Slider>(PatchWindowPaths::Slider)) {
        const float range = slider->maxValue - slider->minValue;
        // An empty or reversed range gives 0, which also avoids a division by zero. With a range
        // of 0 to 200, a value of 50 gives 0.25 and a value of 250 is clamped to 1.
        view.progress = range > 0 ? std::clamp((slider->value - slider->minValue) / range, 0.0f, 1.0f) : 0.0f;
    }
    const engine::SceneObject* boxes = root.find(PatchWindowPaths::Content);
    for (std::size_t i = 0; boxes && i < boxes->childCount(); ++i) {
        const engine::SceneObject& box = boxes->child(i);
        // Children that are destroyed, inactive or differently named are not boxes on screen. The
        // rest are pushed in child order, which is what makes the last entry the front box.
        if (box.isDestroyed() || !box.activeSelf() || box.name() != PatchWindowPaths::BoxName) continue;
        view.boxes.push_back({textAt<engine::TextLabel>(box, PatchWindowPaths::BoxText),
                              textAt<engine::TextLabel>(box, PatchWindowPaths::BoxOkLabel),
                              buttonPath(engine, box, PatchWindowPaths::BoxOk)});
    }
}

// A shown top-level object built from the dialog template: a title, a content and two buttons.
void readDialog(engine::Engine& engine, const engine::SceneObject& object, StatusView& view) {
    if (object.isDestroyed() || !object.activeSelf()) return;
    DialogView dialog{textAt<engine::TextLabel>(object, MessageBoxPaths::Title),
                      textAt<engine::TextLabel>(object, MessageBoxPaths::Content),
                      textAt<engine::RichTextLabel>(object, MessageBoxPaths::OkLabel),
                      textAt<engine::RichTextLabel>(object, MessageBoxPaths::NoLabel),
                      buttonPath(engine, object, MessageBoxPaths::Ok),
                      buttonPath(engine, object, MessageBoxPaths::No)};
    // Any root object can get this far, so having both buttons is the test for a dialog. Missing
    // labels do not reject it; they only leave their texts empty.
    if (!dialog.okPath.empty() && !dialog.noPath.empty()) view.dialogs.push_back(std::move(dialog));
}

} // namespace

StatusView readStatusView(engine::Engine& engine) {
    StatusView view;
    if (const auto* window = engine.scenes().findComponent<PatchWindow>()) readWindow(engine, *window, view);
    for (const engine::Scene* scene : engine.scenes().loaded())
        for (const auto& root : scene->roots())
            readDialog(engine, *root, view);
    // Without a Boot instance stopError stays empty, which reads as "not stopped".
    if (const Boot* boot = Boot::TryGetInstance()) view.stopError = boot->StopError();
    return view;
}
