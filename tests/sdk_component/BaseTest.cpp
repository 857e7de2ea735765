/*
 * Checks the helpers of QuorinSDKBase: prefixed debug logging, the delay routine and the
 * conversion of local time to Unix seconds. The fixture supplies a host component to start
 * routines on and puts the static log settings back after each test. Delay cases start one routine
 * and then step the manual clock until the callback sets a flag. Time cases fix the process's zone
 * for their own scope, because the conversion depends on it.
 */
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>

#include "QuorinSDK/base/QuorinSDKBase.h"
#include "SdkFixture.h"

namespace sdktest {
namespace {

using QuorinSDKNS::QuorinSDKBase;
using testing::ElementsAre;
using testing::IsEmpty;

// A component to run routines on.
class Host : public engine::Component {};

class Base : public SdkFixture {
protected:
    // Base classes are constructed first, so the engine of SdkFixture already exists when this
    // scene object is created.
    Base() : host(engine::SceneObject::create("Host")->addComponent<Host>()) {}
    ~Base() override {
        // Both settings are static and outlive the test; left changed, they would alter the log
        // lines that later tests in this process compare.
        QuorinSDKBase::debug = false;
        QuorinSDKBase::prefix = "qs:";
    }
    // Frames of `seconds` each until the callback ran; answers how many frames that took.
    int framesUntilCalled(double seconds) {
        // Counting starts at 1, so a callback that already ran inside the start call would also
        // answer 1. Check `called` before the first frame to tell the two apart.
        for (int i = 1; i <= 200; ++i) {
            frames(1, seconds);
            if (called) return i;
        }
        return -1;
    }
    Host& host;
    bool called = false;
};

TEST_F(Base, LogWritesOnlyWhileDebugIsOn) {
    QuorinSDKBase::Log("hidden");
    QuorinSDKBase::debug = true;
    QuorinSDKBase::Log("shown");
    // An error adds two entries, the prefixed text and then the exception itself; with "shown" and
    // "x" that makes four.
    QuorinSDKBase::Log("with error", std::make_exception_ptr(engine::Error("bad thing")));
    QuorinSDKBase::prefix = "p>";
    QuorinSDKBase::Log("x");

    ASSERT_EQ(log.entries.size(), 4u);
    EXPECT_EQ(log.entries[0].text, "qs:shown");
    EXPECT_EQ(log.entries[1].text, "qs:with error");
    EXPECT_EQ(log.entries[2].level, engine::LogLevel::Exception);
    EXPECT_THAT(log.entries[2].text, testing::HasSubstr("bad thing"));
    EXPECT_EQ(log.entries[3].text, "p>x");
}

struct DelayCase {
    const char* name;
    double time;
    bool ignoreTimeScale;
    double frameSeconds;
    int expectedFrames; // 0: called inside the start call
};

class Delay : public Base, public testing::WithParamInterface<DelayCase> {};

TEST_P(Delay, CallsBackAfterTheWait) {
    // Half speed separates the two clocks: 0.5 s in frames of 0.125 s takes 4 frames of real time
    // but 8 of scaled time, 0.0625 s each.
    engine.frameLoop().setTimeScale(0.5);
    host.startRoutine(QuorinSDKBase::DelayRoutine(
        GetParam().time, [this] { called = true; }, GetParam().ignoreTimeScale));
    if (GetParam().expectedFrames == 0) {
        EXPECT_TRUE(called);
        return;
    }
    EXPECT_FALSE(called);
    EXPECT_EQ(framesUntilCalled(GetParam().frameSeconds), GetParam().expectedFrames);
}

// Zero, negative and tiny waits still cost one frame; only NaN calls back inside the start call.
// The frame lengths of the two timed cases are exact in binary, so their sums hit 0.5 without
// rounding.
INSTANTIATE_TEST_SUITE_P(
    Table, Delay,
    testing::Values(DelayCase{"Zero", 0, false, 0.1, 1}, DelayCase{"BelowThreshold", 0.009, true, 0.1, 1},
                    DelayCase{"Negative", -3, false, 0.1, 1},
                    // 0.5 real seconds at 0.125 s a frame: the fourth frame reaches them.
                    DelayCase{"RealSeconds", 0.5, true, 0.125, 4},
                    // 0.5 scaled seconds at half speed: eight frames of 0.125 s.
                    DelayCase{"ScaledSeconds", 0.5, false, 0.125, 8},
                    DelayCase{"NotANumber", std::nan(""), false, 0.1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Base, DelayWithoutCallbackJustEnds) {
    engine::RoutineHandle handle = host.startRoutine(QuorinSDKBase::DelayRoutine(0.2));
    frames(20, 0.1);
    EXPECT_TRUE(handle.isDone());
    EXPECT_THAT(log.entries, IsEmpty());
}

// Sets the zone for one test and restores it after.
class Zone {
public:
    explicit Zone(const char* tz) {
        // The text is copied because setenv may invalidate the pointer from getenv. An empty
        // `previous_` means TZ was unset, and the destructor then unsets it again.
        if (const char* old = std::getenv("TZ")) previous_ = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~Zone() {
        if (previous_)
            ::setenv("TZ", previous_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> previous_;
};

// Unix seconds from the clock the code reads; time() reads a coarser clock that can lag it by a second.
std::int64_t unixSecondsNow() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

QuorinSDKBase::DateTime fields(int year, unsigned month, unsigned day, int hour, int minute, int second) {
    using namespace std::chrono;
    // Builds a wall-clock time with no zone attached; ToTimestamp applies the zone in force when
    // it is called.
    return local_days(std::chrono::year(year) / month / day) + hours(hour) + minutes(minute) +
           seconds(second);
}

TEST_F(Base, NowIsUnixTimeInUtc) {
    Zone utc("UTC0");
    const auto before = unixSecondsNow();
    const auto now = QuorinSDKBase::NowTimestamp();
    EXPECT_GE(now, before);
    EXPECT_LE(now, unixSecondsNow());
}

TEST_F(Base, TimestampsCountFromTheEpochInTheLocalZone) {
    // POSIX writes the offset to add to local time to get UTC, hence the minus sign: 08:00 local
    // is 00:00 UTC.
    Zone eastern("CST-8"); // eight hours ahead of UTC, no summer time
    EXPECT_EQ(QuorinSDKBase::ToTimestamp(fields(1970, 1, 1, 8, 0, 0)), 0);
    EXPECT_EQ(QuorinSDKBase::ToTimestamp(fields(1970, 1, 1, 0, 0, 0)), -8 * 3600);
    // 08:00:01.9 local is 00:00:01.9 UTC; the 900 ms are dropped, not rounded up.
    EXPECT_EQ(QuorinSDKBase::ToTimestamp(fields(2024, 3, 1, 8, 0, 1) + std::chrono::milliseconds(900)),
              1709251201);
    const auto before = unixSecondsNow();
    const auto now = QuorinSDKBase::NowTimestamp();
    EXPECT_GE(now, before);
    EXPECT_LE(now, unixSecondsNow());
}

TEST_F(Base, TimestampsBeyondTheRangeAreClamped) {
    Zone utc("UTC0");
    // The start of 2100 is 4102444800, above the 32-bit maximum of 2147483647; 1800 lies below the
    // minimum in the same way.
    EXPECT_EQ(QuorinSDKBase::ToTimestamp(fields(2100, 1, 1, 0, 0, 0)),
              std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(QuorinSDKBase::ToTimestamp(fields(1800, 1, 1, 0, 0, 0)),
              std::numeric_limits<std::int32_t>::min());
    // Half a second before the epoch is -0.5, which becomes 0: fractions are cut towards zero, not
    // floored to -1.
    EXPECT_EQ(QuorinSDKBase::ToTimestamp(fields(1969, 12, 31, 23, 59, 59) + std::chrono::milliseconds(500)),
              0);
}

} // namespace
} // namespace sdktest
