// What game code implements to receive the banner events; registered on the ad adapter. Called on the main
// thread, inside the delivery of the native event.
#pragma once

#include <cstdint>
#include <string>

#include "QuorinSDK/CallbackInfo.h"

namespace QuorinSDKNS {

class QuorinSDKBannerAdListener {
public:
    virtual ~QuorinSDKBannerAdListener() = default;

    // The banner was shown (an impression).
    virtual void onAdImpress(const std::string& unitId, const CallbackInfo& callbackInfo) = 0;
    virtual void onAdClick(const std::string& unitId, const CallbackInfo& callbackInfo) = 0;
    virtual void onAdLoaded(const std::string& unitId, const CallbackInfo& callbackInfo) = 0;
    virtual void onAdLoadFailed(const std::string& unitId, std::int32_t errorCode,
                                const std::string& errorMsg) = 0;
};

} // namespace QuorinSDKNS
