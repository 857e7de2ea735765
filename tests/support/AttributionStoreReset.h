// Puts the process's one attribution store back to its start state (no report, no listener, no call yet),
// so tests that reach it through the native callback pass in any order and under --gtest_repeat.
#pragma once

#include "QuorinSDK/AttributionHelper.h"

namespace testsupport {

inline void resetAttributionStore() {
    struct Fresh : QuorinSDKNS::AttributionHelper {};
    QuorinSDKNS::AttributionHelper::GetInstance() = Fresh();
}

} // namespace testsupport
