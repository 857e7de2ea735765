// What game code implements to receive the interstitial ad events; registered on the ad adapter. Called on
// the main thread, inside the delivery of the native event.
#pragma once

#include <cstdint>
#include <string>

#include "QuorinSDK/CallbackInfo.h"

namespace QuorinSDKNS {

class QuorinSDKInterstitialAdListener {
public:
    virtual ~QuorinSDKInterstitialAdListener() = default;

    virtual void onInterstitialAdShow(const std::string& unitId, const CallbackInfo& callbackInfo) = 0;
    virtual void onInterstitialAdClose(const std::string& unitId, const CallbackInfo& callbackInfo) = 0;
    virtual void onInterstitialAdClick(const std::string& unitId, const CallbackInfo& callbackInfo) = 0;
    virtual void onInterstitialAdLoaded(const std::string& unitId, const CallbackInfo& callbackInfo) = 0;
    virtual void onInterstitialAdLoadFailed(const std::string& unitId, std::int32_t errorCode,
                                            const std::string& errorMsg) = 0;
    virtual void onInterstitialAdPlayFail(const std::string& unitId, std::int32_t errorCode,
                                          const std::string& errorMsg) = 0;
};

} // namespace QuorinSDKNS
