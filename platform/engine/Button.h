// A button with click listeners. press() clicks it from code; the player's input clicks it the same way.
// Listeners run in the order they were added. Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "platform/engine/Component.h"

namespace engine {

class Button : public Component {
public:
    static constexpr std::string_view TypeName = "Button";

    void addClickListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void removeAllClickListeners() { listeners_.clear(); }
    // Clicks the button: runs every listener when the button is interactable and its object active.
    // Answers whether the click was delivered.
    bool press();

    bool interactable = true;

private:
    std::vector<std::function<void()>> listeners_;
};

} // namespace engine
