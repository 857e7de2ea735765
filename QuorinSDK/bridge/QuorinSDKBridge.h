// Every request the system can make of the publisher's SDK, in a fixed order. Main thread; each call goes
// out at once and its answer, if any, comes back later as a native callback. Errors reach the caller.
// Texts that may be none are std::optional (none crosses as a Java null); maps that may be none are pointers
// that are read during the call and not kept.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "QuorinSDK/BannerPos.h"
#include "QuorinSDK/base/StaticInfo.h"
#include "QuorinSDK/bean/CustomEvent.h"
#include "QuorinSDK/bean/LOGIN_TYPE.h"
#include "platform/engine/JsonValue.h"

namespace QuorinSDKNS {

class QuorinSDKBridge {
public:
    using Text = std::optional<std::string>;

    virtual ~QuorinSDKBridge() = default;

    virtual void initWithConfig(const Text& fileContent) = 0;
    virtual void onResume() = 0;
    virtual void onPause() = 0;
    virtual void Log(const Text& eventName, const engine::JsonTextMap* paramMap) = 0;
    virtual void logThirdLevel(std::int32_t level) = 0;
    virtual void logThirdEvent(const Text& eventname, const engine::JsonTextMap* paramMap) = 0;
    // No call at all for none.
    virtual void logThirdEventWithCustomEvent(const CustomEvent* customEvent) = 0;
    // None when the SDK answers an empty text or null.
    virtual std::optional<StaticInfo> GetStaticInfo() = 0;
    virtual Text GetUMPParameters() = 0;
    virtual bool IsPrivacyOptionsRequired() = 0;
    virtual void ShowPrivacyOptionsForm() = 0;
    virtual void SetDebugGeography(std::int32_t index) = 0;
    virtual void SetWebAdListener() = 0;
    virtual bool IsWebAdReady() = 0;
    virtual void ShowUrl() = 0;
    virtual void ShowAppOpenWithTimeout(float timeout) = 0;
    virtual bool HasInterstitial(const Text& adEntry) = 0;
    virtual void ShowInterstitial(const Text& adEntry) = 0;
    virtual bool HasReward(const Text& adEntry) = 0;
    virtual void ShowReward(const Text& adEntry) = 0;
    virtual void ShowOrReShowBanner(BannerPos pos) = 0;
    virtual void HideBanner() = 0;
    virtual void RemoveBanner() = 0;
    virtual void SetBannerBackgroundColor(float red, float green, float blue, float alpha) = 0;
    // A fresh map of the SDK's JSON object of texts; throws engine::Error for any other answer.
    virtual engine::JsonTextMap GetLoadingStatusSummary() = 0;
    virtual bool isLogin() = 0;
    // Throws engine::Error when the answer is not a 64-bit decimal integer.
    virtual std::int64_t getGameAccountId() = 0;
    virtual Text getSessionToken() = 0;
    virtual void Logout() = 0;
    virtual void SignOut() = 0;
    virtual void UploadRoleLogin(const Text& serverId, const Text& serverName, const Text& roleId,
                                 const Text& roleName) = 0;
    virtual void autoLoginAsync(bool platformLogin) = 0;
    virtual void checkLoginAsync() = 0;
    virtual void loginWithTypeAsync(LOGIN_TYPE loginType) = 0;
    virtual void bindWithTypeAsync(LOGIN_TYPE loginType) = 0;
    virtual void unbindWithTypeAsync(LOGIN_TYPE loginType) = 0;
    virtual void getUserInfoAsync() = 0;
    virtual void getBindTransferCode() = 0;
    virtual void generateTransferCode() = 0;
    virtual void bindTransferCode(const Text& transferCode) = 0;
    virtual void shareFacebookAsync(const Text& url, const std::vector<std::uint8_t>& image) = 0;
};

} // namespace QuorinSDKNS
