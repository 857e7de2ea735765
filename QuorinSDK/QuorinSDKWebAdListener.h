// What game code implements to receive the web ad events; registered on the ad adapter. Called on the main
// thread, inside the delivery of the native event; the texts are the native event's, unchanged.
#pragma once

#include <string>

namespace QuorinSDKNS {

class QuorinSDKWebAdListener {
public:
    virtual ~QuorinSDKWebAdListener() = default;

    virtual void onWebAdLoaded() = 0;
    virtual void onWebAdLoadFailed(const std::string& errorMsg) = 0;
    virtual void onWebAdClose() = 0;
    virtual void onWebAdPlayStart() = 0;
    virtual void onWebAdPlayFailed(const std::string& errorMsg) = 0;
    // The web ad grants its reward.
    virtual void onWebAdReward(const std::string& msg) = 0;
};

} // namespace QuorinSDKNS
