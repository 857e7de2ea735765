// The player's JVM, hosted as the phone hosts it: created at start-up with the player jar and the publisher
// SDK's classes on its class path, the player's window as the current activity, and Java's messages to scene
// objects delivered every frame. Without a
// JVM the player says so once and runs on with a bridge that drops the SDK's requests. Main thread; lives
// inside the engine's lifetime.
#pragma once

#include <optional>
#include <string>

#include "platform/java/MessageDelivery.h"

namespace engine {
class Engine;
}

// The SDK's class path: the flag's value when given, else $QUELLHAVEN_SDK_CLASS_PATH, else the sample
// content's stand-in jar. Entries are separated by ':'.
std::string sdkClassPath(const std::string& flagValue);

class PlayerJava {
public:
    // The JVM library is $JAVA_HOME/lib/server/libjvm.so when JAVA_HOME is set, else the build's own.
    PlayerJava(engine::Engine& engine, const std::string& classPath);

    bool available() const { return delivery_.has_value(); }

private:
    std::optional<java::MessageDelivery> delivery_;
};
