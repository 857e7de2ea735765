// Application and screen facts: the running platform, whether the application is playing, quitting,
// the screen size and the resolution. Main thread only.
#pragma once

#include <filesystem>

namespace engine {

enum class RuntimePlatform { Android, IOS, WebPlayer, Other };

struct ScreenSettings {
    int width = 1080;
    int height = 2400;
    bool fullScreen = true;
};

class Application {
public:
    Application(RuntimePlatform platform, bool playing, ScreenSettings screen)
        : platform_(platform), playing_(playing), screen_(screen) {}

    RuntimePlatform platform() const { return platform_; }
    bool isPlaying() const { return playing_; }
    void setPlaying(bool playing) { playing_ = playing; }

    // Asks the player to quit at the end of the current frame.
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    int screenWidth() const { return screen_.width; }
    int screenHeight() const { return screen_.height; }
    bool fullScreen() const { return screen_.fullScreen; }
    void setResolution(int width, int height, bool fullScreen) { screen_ = {width, height, fullScreen}; }

private:
    RuntimePlatform platform_;
    bool playing_;
    ScreenSettings screen_;
    bool quitRequested_ = false;
};

} // namespace engine
