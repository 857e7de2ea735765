// The engine's Java player class com.quellhaven.player.GamePlayer: its static field with the current
// activity, and its native sendMessage that fills PlayerMessageQueue. Any thread.
#pragma once

#include <jni.h>

#include <string_view>

#include "platform/java/JavaObject.h"

namespace java {

class GamePlayer {
public:
    static constexpr std::string_view className = "com.quellhaven.player.GamePlayer";
    static constexpr std::string_view activityField = "currentActivity";

    // The current activity; a null object when there is none. Throws JavaError when it cannot be read.
    static JavaObject currentActivity();
    static void setCurrentActivity(const JavaObject& activity);

    static void registerNatives(JNIEnv* env);
};

} // namespace java
