// What the player waits for: the start-up sequence up to the game code, then the load of the hot-update
// scene. Either failing ends the run; once the scene has loaded, a later run of the sequence (game code may
// call Boot.CheckUpdate again) that stops is only logged. Main thread only.
#pragma once

#include <string>

class StartUpWatch {
public:
    StartUpWatch() = default;
    ~StartUpWatch();
    StartUpWatch(const StartUpWatch&) = delete;
    StartUpWatch& operator=(const StartUpWatch&) = delete;

    // After each frame: why the start-up failed (a line already in the log), once it has; empty while it
    // runs and after it is done.
    std::string failure();

private:
    void listen();

    bool listening_ = false;
    bool sceneLoaded_ = false;
    std::string sceneError_;
};
