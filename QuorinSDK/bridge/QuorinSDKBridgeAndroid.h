// The bridge over Java interop: every operation is one synchronous static call on the SDK's Java bridge
// class. Keeps no state but the class name and, from the first call, that class's handle (a failed open is
// tried again at the next call); catches and logs nothing, so Java errors (java::JavaError) and conversion
// errors (engine::Error) reach the caller. Main thread.
#pragma once

#include <mutex>
#include <optional>
#include <string_view>

#include "QuorinSDK/bridge/QuorinSDKBridge.h"
#include "platform/java/JavaClass.h"
#include "platform/java/JavaValue.h"

namespace QuorinSDKNS {

class QuorinSDKBridgeAndroid : public QuorinSDKBridge {
public:
    // The SDK's Java bridge class; must match the publisher's Java code.
    static constexpr std::string_view javaBridgeClass = "com.quorinsdk.quorinandroidsdk.QuorinNativeBridge";

    QuorinSDKBridgeAndroid();

    void initWithConfig(const Text& fileContent) override;
    void onResume() override;
    void onPause() override;
    void Log(const Text& eventName, const engine::JsonTextMap* paramMap) override;
    void logThirdLevel(std::int32_t level) override;
    void logThirdEvent(const Text& eventname, const engine::JsonTextMap* paramMap) override;
    void logThirdEventWithCustomEvent(const CustomEvent* customEvent) override;
    std::optional<StaticInfo> GetStaticInfo() override;
    Text GetUMPParameters() override;
    bool IsPrivacyOptionsRequired() override;
    void ShowPrivacyOptionsForm() override;
    void SetDebugGeography(std::int32_t index) override;
    void SetWebAdListener() override;
    bool IsWebAdReady() override;
    void ShowUrl() override;
    void ShowAppOpenWithTimeout(float timeout) override;
    bool HasInterstitial(const Text& adEntry) override;
    void ShowInterstitial(const Text& adEntry) override;
    bool HasReward(const Text& adEntry) override;
    void ShowReward(const Text& adEntry) override;
    void ShowOrReShowBanner(BannerPos pos) override;
    void HideBanner() override;
    void RemoveBanner() override;
    void SetBannerBackgroundColor(float red, float green, float blue, float alpha) override;
    engine::JsonTextMap GetLoadingStatusSummary() override;
    bool isLogin() override;
    std::int64_t getGameAccountId() override;
    Text getSessionToken() override;
    void Logout() override;
    void SignOut() override;
    void UploadRoleLogin(const Text& serverId, const Text& serverName, const Text& roleId,
                         const Text& roleName) override;
    void autoLoginAsync(bool platformLogin) override;
    void checkLoginAsync() override;
    void loginWithTypeAsync(LOGIN_TYPE loginType) override;
    void bindWithTypeAsync(LOGIN_TYPE loginType) override;
    void unbindWithTypeAsync(LOGIN_TYPE loginType) override;
    void getUserInfoAsync() override;
    void getBindTransferCode() override;
    void generateTransferCode() override;
    void bindTransferCode(const Text& transferCode) override;
    void shareFacebookAsync(const Text& url, const std::vector<std::uint8_t>& image) override;

private:
    using Args = std::vector<java::JavaValue>;

    void CallStatic(std::string_view methodName, const Args& args = {}) const;
    Text CallStaticWithString(std::string_view methodName, const Args& args = {}) const;
    bool CallStaticWithBool(std::string_view methodName, const Args& args = {}) const;
    // The class named by className, opened at the first call.
    const java::JavaClass& javaClass() const;

    std::string className;
    mutable std::once_flag classOpened;
    mutable std::optional<java::JavaClass> openedClass;
};

} // namespace QuorinSDKNS
