// What game code implements to receive the rewarded video events; registered on the ad adapter. Called on
// the main thread, inside the delivery of the native event.
#pragma once

#include <cstdint>
#include <string>

#include "QuorinSDK/CallbackInfo.h"

namespace QuorinSDKNS {

class QuorinSDKRewardedVideoListener {
public:
    virtual ~QuorinSDKRewardedVideoListener() = default;

    virtual void onRewardedVideoAdPlayStart(const std::string& unitId, const CallbackInfo& callbackInfo) = 0;
    // The play failure's code is a text here.
    virtual void onRewardedVideoAdPlayFail(const std::string& unitId, const std::string& code,
                                           const std::string& message) = 0;
    virtual void onRewardedVideoAdPlayClosed(const std::string& unitId, const CallbackInfo& callbackInfo) = 0;
    virtual void onRewardedVideoAdPlayClicked(const std::string& unitId,
                                              const CallbackInfo& callbackInfo) = 0;
    virtual void onRewardedVideoAdLoaded(const std::string& unitId, const CallbackInfo& callbackInfo) = 0;
    virtual void onRewardedVideoAdLoadFailed(const std::string& unitId, std::int32_t errorCode,
                                             const std::string& errorMsg) = 0;
    // The player earned the reward.
    virtual void onReward(const std::string& unitId, const CallbackInfo& callbackInfo) = 0;
};

} // namespace QuorinSDKNS
