// Time facts of the current engine's frame loop, for code that has no engine reference at hand.
#pragma once

#include "platform/engine/Engine.h"

namespace engine::time {

inline double scaledTime() {
    return Engine::current().frameLoop().time();
}
inline double deltaTime() {
    return Engine::current().frameLoop().deltaTime();
}
inline double realtimeSinceStartup() {
    return Engine::current().frameLoop().realtimeSinceStartup();
}
inline long long frameCount() {
    return Engine::current().frameLoop().frameCount();
}

} // namespace engine::time
