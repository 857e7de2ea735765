// With auto-confirm, answers the front two-button dialog with its OK button once it has been on screen for
// a short while, as UpdateWindowButtons does for the update window's boxes. Main thread only.
#pragma once

#include <string>

namespace engine {
class Engine;
}

class DialogAutoConfirm {
public:
    DialogAutoConfirm(engine::Engine& engine, bool autoConfirm, int framesBeforePress = 30);
    ~DialogAutoConfirm();
    DialogAutoConfirm(const DialogAutoConfirm&) = delete;
    DialogAutoConfirm& operator=(const DialogAutoConfirm&) = delete;

private:
    void onFrame();

    engine::Engine& engine_;
    int framesBeforePress_;
    int service_ = -1;
    std::string frontOkPath_; // the front dialog's OK button, empty when none is on screen
    int shownFrames_ = 0;
};
