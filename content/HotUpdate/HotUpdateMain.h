// The game code's entry component, placed in the hot-update scene: it announces that the downloaded game
// code runs and, when quitAfterFrames is above 0, asks the application to quit after that many frames.
// Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

class HotUpdateMain : public engine::Component {
public:
    static constexpr std::string_view TypeName = "HotUpdateMain";

    std::string greeting;
    int quitAfterFrames = 0;

protected:
    void onStart() override;

private:
    engine::Routine QuitLater();
};
