/*
 * Debug logging, a frame-driven delay and local-time timestamps. Both timestamp methods subtract
 * the zone offset at the epoch and pass through clampedSeconds, so their results can be compared
 * with each other.
 */
#include "QuorinSDK/base/QuorinSDKBase.h"

#include <ctime>
#include <limits>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace QuorinSDKNS {
namespace {

// The local zone's offset from UTC at the given instant.
std::chrono::seconds zoneOffsetAt(std::time_t instant) {
    // tm_gmtoff counts seconds east of UTC with daylight saving included, for example 7200 at
    // UTC+2.
    std::tm local{};
    localtime_r(&instant, &local);
    return std::chrono::seconds(local.tm_gmtoff);
}

std::int32_t clampedSeconds(std::chrono::system_clock::duration difference) {
    // The cast drops the fraction toward zero (1.9 s gives 1, -1.9 s gives -1). Range checks run
    // on the wide count, before narrowing could change the value.
    const auto whole = std::chrono::duration_cast<std::chrono::seconds>(difference).count();
    if (whole > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (whole < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(whole);
}

float realtimeNow() {
    return static_cast<float>(engine::time::realtimeSinceStartup());
}

} // namespace

void QuorinSDKBase::Log(std::string_view s) {
    if (!debug) return;
    engine::log::info(prefix + std::string(s));
}

void QuorinSDKBase::Log(std::string_view s, const std::exception_ptr& e) {
    if (!debug) return;
    engine::log::info(prefix + std::string(s));
    engine::log::exception(e);
}

engine::Routine QuorinSDKBase::DelayRoutine(double time, std::function<void()> callBack,
                                            bool ignoreTimeScale) {
    // Takes zero and negative times too, so they still wait one frame.
    if (time < 0.01) {
        co_await engine::nextFrame();
    } else if (time > 0 && ignoreTimeScale) {
        const float start = realtimeNow();
        while (time + static_cast<double>(start) > static_cast<double>(realtimeNow()))
            co_await engine::nextFrame();
    } else if (time > 0) {
        co_await engine::seconds(static_cast<float>(time));
    }
    // Calling an empty std::function would throw, so a delay without a callback just ends.
    if (callBack) callBack();
}

std::int32_t QuorinSDKBase::NowTimestamp() {
    const auto now = std::chrono::system_clock::now();
    // With an epoch offset of 3600 and 7200 now, UTC second 1000000 becomes 1007200, then 1003600.
    const auto localNow = now.time_since_epoch() + zoneOffsetAt(std::chrono::system_clock::to_time_t(now));
    return clampedSeconds(localNow - zoneOffsetAt(0));
}

std::int32_t QuorinSDKBase::ToTimestamp(DateTime value) {
    return clampedSeconds(value.time_since_epoch() - zoneOffsetAt(0));
}

} // namespace QuorinSDKNS
