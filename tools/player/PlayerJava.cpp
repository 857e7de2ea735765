/*
 * Brings up Java for the player in a fixed order: JVM settings, the JVM itself, the window that
 * acts as activity, then message delivery. An exception in any step lands in one handler, which
 * logs it and installs the substitute bridge. The constructor therefore does not pass such a
 * failure on to its caller.
 */
#include "PlayerJava.h"

#include <cstdlib>
#include <exception>
#include <memory>
#include <sstream>
#include <vector>

#include "QuorinSDK/bridge/QuorinSDKBridgeFactory.h"
#include "UnavailableSdkBridge.h"
#include "platform/engine/Log.h"
#include "platform/java/JavaClass.h"
#include "platform/java/Jvm.h"

namespace {

std::vector<std::string> classPathEntries(const std::string& classPath) {
    // The player jar comes first, and empty entries are dropped: "a.jar::b.jar" gives the player
    // jar, a.jar and b.jar.
    std::vector<std::string> entries{QH_PLAYER_JAR};
    std::istringstream list(classPath);
    for (std::string entry; std::getline(list, entry, ':');)
        if (!entry.empty()) entries.push_back(entry);
    return entries;
}

std::string jvmLibrary() {
    const char* home = std::getenv("JAVA_HOME");
    return home && *home ? std::string(home) + "/lib/server/libjvm.so" : std::string();
}

} // namespace

std::string sdkClassPath(const std::string& flagValue) {
    if (!flagValue.empty()) return flagValue;
    const char* fromEnvironment = std::getenv("QUELLHAVEN_SDK_CLASS_PATH");
    return fromEnvironment && *fromEnvironment ? fromEnvironment : QH_SDK_STANDIN_JAR;
}

PlayerJava::PlayerJava(engine::Engine& engine, const std::string& classPath) {
    try {
        java::Jvm::configure({classPathEntries(classPath), {"-Xmx128m", "-XX:+UseSerialGC"}, jvmLibrary()});
        java::Jvm::env();
        // The SDK is given the current activity; the player's window stands in for the phone's.
        java::JavaClass("com.quellhaven.player.PlayerWindow").callStatic("install", {});
        // Filled last, so available() is true only when the steps above succeeded.
        delivery_.emplace(engine);
    } catch (const std::exception& error) {
        engine::log::warning(std::string("player: the SDK is unavailable: ") + error.what());
        QuorinSDKNS::QuorinSDKBridgeFactory::instance = std::make_shared<UnavailableSdkBridge>();
    }
}
