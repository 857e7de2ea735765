// The logo component of the first scene: on creation it caps the screen height at 1280 pixels (width
// scaled, full screen) and hides the logo object; one frame after its start it runs Boot.CheckUpdate.
// Main thread only.
#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TypeRegistry.h"

class LogoController : public engine::Component {
public:
    static constexpr std::string_view TypeName = "LogoController";
    static constexpr int MaxScreenHeight = 1280;

    engine::Handle<engine::SceneObject> LogoAnim;

    // The resolution width for a screen of `width` x `height` once the height is capped (single precision,
    // truncated); the width itself when the height is within the cap.
    static int CappedWidth(int width, int height);

    static void Register(engine::ComponentRegistry& components);

protected:
    void onCreate() override;
    void onStart() override;
    const std::vector<engine::NamedRoutine>& routineTable() const override;
    const std::vector<engine::NamedOperation>& operationTable() const override;

private:
    void FadeToBlack();
    void LogoInitDone();
    engine::Routine LogoAnimator();
    engine::Routine LoadSceneAsync();

    bool _isDone = false;
};
