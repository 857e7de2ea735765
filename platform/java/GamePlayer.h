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
    // The current activity (a null object when there is none) lent by a local reference while this lives,
    // so no global reference is made. This thread only; never keep object() beyond it. Throws as
    // currentActivity does.
    class LentActivity {
    public:
        LentActivity();
        ~LentActivity();
        LentActivity(const LentActivity&) = delete;
        LentActivity& operator=(const LentActivity&) = delete;
        const JavaObject& object() const { return object_; }

    private:
        JNIEnv* env_;
        jobject local_ = nullptr;
        JavaObject object_;
    };

    static void setCurrentActivity(const JavaObject& activity);

    static void registerNatives(JNIEnv* env);
};

} // namespace java
