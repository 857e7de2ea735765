// What the player's status area shows, read from the engine's scene: the update window's status label,
// slider and shown boxes, the two-button dialogs on screen, and the error that stopped the start-up
// sequence. Plain values, compared to see whether the area must be drawn again. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

struct BoxView {
    std::string text;
    std::string button; // the OK button's label
    std::string okPath; // "press" path of the OK button
    bool operator==(const BoxView&) const = default;
};

struct DialogView {
    std::string title;
    std::string content;
    std::string ok;
    std::string no;
    std::string okPath;
    std::string noPath;
    bool operator==(const DialogView&) const = default;
};

struct StatusView {
    bool windowShown = false;
    std::string status;              // the status or progress text of the update window
    float progress = 0;              // the slider's value within its range, 0 to 1
    std::vector<BoxView> boxes;      // shown boxes in sibling order: the front one is last
    std::vector<DialogView> dialogs; // shown dialogs in scene order: the latest one is last
    std::string stopError;           // "CheckUpdate stopped: ..." once the start-up sequence stopped
    bool operator==(const StatusView&) const = default;
};

StatusView readStatusView(engine::Engine& engine);
