// Static helpers offered to the game code: the debug log (written only while `debug` is on, each line
// starting with `prefix`), a delay routine and Unix-style timestamps in the device's local zone.
// Main thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/Routine.h"

namespace QuorinSDKNS {

class QuorinSDKBase {
public:
    QuorinSDKBase() = default;

    // A date and time as its fields stand, without a zone.
    using DateTime = std::chrono::local_time<std::chrono::system_clock::duration>;

    static inline bool debug = false;
    static inline std::string prefix = "qs:";

    // Info line `prefix` + s, only while debug is on.
    static void Log(std::string_view s);
    // The same info line, then e as an exception entry; nothing while debug is off.
    static void Log(std::string_view s, const std::exception_ptr& e);

    // Waits `time` seconds (scaled, or real with ignoreTimeScale), at least one frame below 0.01 s, then
    // calls callBack. Start it on a component of your choice.
    static engine::Routine DelayRoutine(double time = 0, std::function<void()> callBack = {},
                                        bool ignoreTimeScale = false);

    // Seconds from the Unix epoch (taken in the local zone at the epoch) to the local time now, clamped
    // to the 32-bit range.
    static std::int32_t NowTimestamp();
    // Seconds from the Unix epoch (taken in the local zone at the epoch) to `value`'s fields as they stand.
    static std::int32_t ToTimestamp(DateTime value);
};

} // namespace QuorinSDKNS
