#include "platform/engine/Button.h"

#include "platform/engine/Log.h"

namespace engine {

bool Button::press() {
    if (!interactable || !isActiveAndAlive()) return false;
    auto listeners = listeners_; // a listener may add or remove listeners
    for (auto& listener : listeners) {
        try {
            listener();
        } catch (...) {
            log::exception(std::current_exception());
        }
    }
    return true;
}

} // namespace engine
