// The SDK bridge that the player puts in place when it has no JVM: every request is dropped and answered
// with an empty value, so that a scene with the SDK component still runs (the player has said once that
// the SDK is unavailable). Main thread, like every bridge.
#pragma once

#include "QuorinSDK/bridge/QuorinSDKBridge.h"

class UnavailableSdkBridge : public QuorinSDKNS::QuorinSDKBridge {
public:
    void initWithConfig(const Text&) override {}
    void onResume() override {}
    void onPause() override {}
    void Log(const Text&, const engine::JsonTextMap*) override {}
    void logThirdLevel(std::int32_t) override {}
    void logThirdEvent(const Text&, const engine::JsonTextMap*) override {}
    void logThirdEventWithCustomEvent(const QuorinSDKNS::CustomEvent*) override {}
    std::optional<QuorinSDKNS::StaticInfo> GetStaticInfo() override { return std::nullopt; }
    Text GetUMPParameters() override { return std::nullopt; }
    bool IsPrivacyOptionsRequired() override { return false; }
    void ShowPrivacyOptionsForm() override {}
    void SetDebugGeography(std::int32_t) override {}
    void SetWebAdListener() override {}
    bool IsWebAdReady() override { return false; }
    void ShowUrl() override {}
    void ShowAppOpenWithTimeout(float) override {}
    bool HasInterstitial(const Text&) override { return false; }
    void ShowInterstitial(const Text&) override {}
    bool HasReward(const Text&) override { return false; }
    void ShowReward(const Text&) override {}
    void ShowOrReShowBanner(QuorinSDKNS::BannerPos) override {}
    void HideBanner() override {}
    void RemoveBanner() override {}
    void SetBannerBackgroundColor(float, float, float, float) override {}
    engine::JsonTextMap GetLoadingStatusSummary() override { return {}; }
    bool isLogin() override { return false; }
    std::int64_t getGameAccountId() override { return 0; }
    Text getSessionToken() override { return std::nullopt; }
    void Logout() override {}
    void SignOut() override {}
    void UploadRoleLogin(const Text&, const Text&, const Text&, const Text&) override {}
    void autoLoginAsync(bool) override {}
    void checkLoginAsync() override {}
    void loginWithTypeAsync(QuorinSDKNS::LOGIN_TYPE) override {}
    void bindWithTypeAsync(QuorinSDKNS::LOGIN_TYPE) override {}
    void unbindWithTypeAsync(QuorinSDKNS::LOGIN_TYPE) override {}
    void getUserInfoAsync() override {}
    void getBindTransferCode() override {}
    void generateTransferCode() override {}
    void bindTransferCode(const Text&) override {}
    void shareFacebookAsync(const Text&, const std::vector<std::uint8_t>&) override {}
};
