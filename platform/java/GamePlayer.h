// The engine's Java player class com.quellhaven.player.GamePlayer: its static field with the current
// activity, and its native sendMessage that fills PlayerMessageQueue. Any thread.
#pragma once

#include <jni.h>

#include <functional>
#include <string_view>

#include "platform/java/JavaObject.h"

namespace java {

class GamePlayer {
public:
    static constexpr std::string_view className = "com.quellhaven.player.GamePlayer";
    static constexpr std::string_view activityField = "currentActivity";

    // The current activity; a null object when there is none. Throws JavaError when it cannot be read.
    static JavaObject currentActivity();
    // Runs `use` with the current activity (a null object when there is none) lent by a local reference for
    // the call only, so no global reference is made; `use` must not keep it. Throws as currentActivity does.
    static void withCurrentActivity(const std::function<void(const JavaObject&)>& use);
    static void setCurrentActivity(const JavaObject& activity);

    static void registerNatives(JNIEnv* env);
};

} // namespace java
