// What game code implements to receive the app-open ad events; registered on the ad adapter. Called on the
// main thread, inside the delivery of the native event. The play failure has no method: it is only logged.
#pragma once

#include <cstdint>
#include <string>

#include "QuorinSDK/CallbackInfo.h"

namespace QuorinSDKNS {

class QuorinSDKAppOpenAdListener {
public:
    virtual ~QuorinSDKAppOpenAdListener() = default;

    // The time-out of ShowAppOpenWithTimeout ran out.
    virtual void onAppOpenAdTimeout(const std::string& unitId) = 0;
    virtual void onAppOpenAdShow(const std::string& unitId, const CallbackInfo& callbackInfo) = 0;
    virtual void onAppOpenAdClose(const std::string& unitId, const CallbackInfo& callbackInfo) = 0;
    virtual void onAppOpenAdClick(const std::string& unitId, const CallbackInfo& callbackInfo) = 0;
    virtual void onAppOpenAdLoaded(const std::string& unitId, const CallbackInfo& callbackInfo) = 0;
    virtual void onAppOpenAdLoadFailed(const std::string& unitId, std::int32_t errorCode,
                                       const std::string& errorMsg) = 0;
};

} // namespace QuorinSDKNS
