// Listeners of every ad kind that write each call they receive into one list, as "method(arguments)".
#pragma once

#include <string>
#include <vector>

#include "QuorinSDK/QuorinSDKAppOpenAdListener.h"
#include "QuorinSDK/QuorinSDKBannerAdListener.h"
#include "QuorinSDK/QuorinSDKInterstitialAdListener.h"
#include "QuorinSDK/QuorinSDKRewardedVideoListener.h"
#include "QuorinSDK/QuorinSDKWebAdListener.h"

namespace answerstest {

using QuorinSDKNS::CallbackInfo;

inline std::string info(const CallbackInfo& c) {
    return "revenue=" + std::to_string(static_cast<int>(c.GetRevenue())) + " network='" +
           c.GetNetworkFirmId() + "' placement='" + c.GetNetworkPlacement() + "' source='" +
           c.GetAdSourceId() + "'";
}

class RecordingListener : public QuorinSDKNS::QuorinSDKWebAdListener,
                          public QuorinSDKNS::QuorinSDKBannerAdListener,
                          public QuorinSDKNS::QuorinSDKAppOpenAdListener,
                          public QuorinSDKNS::QuorinSDKInterstitialAdListener,
                          public QuorinSDKNS::QuorinSDKRewardedVideoListener {
public:
    explicit RecordingListener(std::string tag = "") : tag_(std::move(tag)) {}

    void onWebAdLoaded() override { note("onWebAdLoaded()"); }
    void onWebAdLoadFailed(const std::string& m) override { note("onWebAdLoadFailed(" + m + ")"); }
    void onWebAdClose() override { note("onWebAdClose()"); }
    void onWebAdPlayStart() override { note("onWebAdPlayStart()"); }
    void onWebAdPlayFailed(const std::string& m) override { note("onWebAdPlayFailed(" + m + ")"); }
    void onWebAdReward(const std::string& m) override { note("onWebAdReward(" + m + ")"); }

    void onAdImpress(const std::string& u, const CallbackInfo& c) override { note("onAdImpress", u, c); }
    void onAdClick(const std::string& u, const CallbackInfo& c) override { note("onAdClick", u, c); }
    void onAdLoaded(const std::string& u, const CallbackInfo& c) override { note("onAdLoaded", u, c); }
    void onAdLoadFailed(const std::string& u, std::int32_t e, const std::string& m) override {
        note("onAdLoadFailed", u, e, m);
    }

    void onAppOpenAdTimeout(const std::string& u) override { note("onAppOpenAdTimeout(" + u + ")"); }
    void onAppOpenAdShow(const std::string& u, const CallbackInfo& c) override {
        note("onAppOpenAdShow", u, c);
    }
    void onAppOpenAdClose(const std::string& u, const CallbackInfo& c) override {
        note("onAppOpenAdClose", u, c);
    }
    void onAppOpenAdClick(const std::string& u, const CallbackInfo& c) override {
        note("onAppOpenAdClick", u, c);
    }
    void onAppOpenAdLoaded(const std::string& u, const CallbackInfo& c) override {
        note("onAppOpenAdLoaded", u, c);
    }
    void onAppOpenAdLoadFailed(const std::string& u, std::int32_t e, const std::string& m) override {
        note("onAppOpenAdLoadFailed", u, e, m);
    }

    void onInterstitialAdShow(const std::string& u, const CallbackInfo& c) override {
        note("onInterstitialAdShow", u, c);
    }
    void onInterstitialAdClose(const std::string& u, const CallbackInfo& c) override {
        note("onInterstitialAdClose", u, c);
    }
    void onInterstitialAdClick(const std::string& u, const CallbackInfo& c) override {
        note("onInterstitialAdClick", u, c);
    }
    void onInterstitialAdLoaded(const std::string& u, const CallbackInfo& c) override {
        note("onInterstitialAdLoaded", u, c);
    }
    void onInterstitialAdLoadFailed(const std::string& u, std::int32_t e, const std::string& m) override {
        note("onInterstitialAdLoadFailed", u, e, m);
    }
    void onInterstitialAdPlayFail(const std::string& u, std::int32_t e, const std::string& m) override {
        note("onInterstitialAdPlayFail", u, e, m);
    }

    void onRewardedVideoAdPlayStart(const std::string& u, const CallbackInfo& c) override {
        note("onRewardedVideoAdPlayStart", u, c);
    }
    void onRewardedVideoAdPlayFail(const std::string& u, const std::string& code,
                                   const std::string& m) override {
        note("onRewardedVideoAdPlayFail(" + u + ", '" + code + "', " + m + ")");
    }
    void onRewardedVideoAdPlayClosed(const std::string& u, const CallbackInfo& c) override {
        note("onRewardedVideoAdPlayClosed", u, c);
    }
    void onRewardedVideoAdPlayClicked(const std::string& u, const CallbackInfo& c) override {
        note("onRewardedVideoAdPlayClicked", u, c);
    }
    void onRewardedVideoAdLoaded(const std::string& u, const CallbackInfo& c) override {
        note("onRewardedVideoAdLoaded", u, c);
    }
    void onRewardedVideoAdLoadFailed(const std::string& u, std::int32_t e, const std::string& m) override {
        note("onRewardedVideoAdLoadFailed", u, e, m);
    }
    void onReward(const std::string& u, const CallbackInfo& c) override { note("onReward", u, c); }

    std::vector<std::string> calls;

private:
    void note(std::string call) { calls.push_back(tag_ + call); }
    void note(const char* method, const std::string& u, const CallbackInfo& c) {
        note(std::string(method) + "(" + u + ", " + info(c) + ")");
    }
    void note(const char* method, const std::string& u, std::int32_t e, const std::string& m) {
        note(std::string(method) + "(" + u + ", " + std::to_string(e) + ", " + m + ")");
    }

    std::string tag_;
};

} // namespace answerstest
