// The game code's entry component, placed in the hot-update scene: it announces that the downloaded game
// code runs, then uses the services the start-up layer leaves behind as a game does (Boot's package and
// assembly, AssetManager, the single-instance bases, the two-button dialog), logging each, and when
// quitAfterFrames is above 0 asks the application to quit that many frames after the dialog's answer.
// Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

class HotUpdateMain : public engine::Component {
public:
    static constexpr std::string_view TypeName = "HotUpdateMain";

    // The sample assets this component loads through AssetManager.
    static constexpr const char* textLocation = "Assets/AssetBundle/UIConfig/DemoWelcome.txt";
    static constexpr const char* sheetLocation = "Assets/AssetBundle/UIConfig/DemoIcons";
    static constexpr const char* templateLocation = "Assets/AssetBundle/UIConfig/DemoCoin";

    std::string greeting;
    int quitAfterFrames = 0;

protected:
    void onStart() override;

private:
    engine::Routine Play();
    void reportBoot() const;
    engine::Routine UseAssets();
    void UseSingletons();
    engine::Routine AskToStart();
};
