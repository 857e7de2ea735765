// Watches the update window's message boxes for the player: logs the path of each OK button that comes on
// screen (for "press <path>" on the console) and, with auto-confirm, presses it once it has been on screen
// for a short while, so that a non-interactive run finishes by itself. Main thread only.
#pragma once

#include <map>
#include <string>

namespace engine {
class Engine;
}

class UpdateWindowButtons {
public:
    UpdateWindowButtons(engine::Engine& engine, bool autoConfirm, int framesBeforePress = 30);
    ~UpdateWindowButtons();
    UpdateWindowButtons(const UpdateWindowButtons&) = delete;
    UpdateWindowButtons& operator=(const UpdateWindowButtons&) = delete;

private:
    void onFrame();

    engine::Engine& engine_;
    bool autoConfirm_;
    int framesBeforePress_;
    int service_;
    std::map<std::string, int> shownFrames_; // path of a visible OK button -> frames it has been visible
};
