// The callback receiver: the one place where the SDK's native answers and events enter the system, as
// named messages to the object "NativeInternalObject". Ad events and the remote-configuration answer are
// handled at once, inside the message's delivery; the other answers are queued on the main-thread
// dispatcher and handled at its next update. Main thread only; it keeps no state between callbacks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/TypeRegistry.h"

namespace QuorinSDKNS {

class QuorinSDKCallback : public engine::Component {
public:
    static constexpr std::string_view TypeName = "QuorinSDKCallback";

    // The receiver most recently created; nothing in the system reads it.
    static inline engine::Handle<QuorinSDKCallback> instance;

    static void registerComponent(engine::ComponentRegistry& registry);

    void onCreate() override;

    // SDK answers.
    void sdkInitSuccess(const std::string& text);
    void setAttributionInfo(const std::string& text);
    void onShowPrivacyOptionsForm(const std::string& text);

    // Web ad and ad-active events: the text travels unchanged.
    void onWebAdLoaded();
    void onWebAdLoadFailed(const std::string& text);
    void onWebAdClose();
    void onWebAdPlayStart();
    void onWebAdPlayFailed(const std::string& text);
    void onWebAdReward(const std::string& text);
    void onAdActive(const std::string& text);

    // Banner events.
    void onAdImpress(const std::string& text);
    void onAdClick(const std::string& text);
    void onAdLoaded(const std::string& text);
    void onAdLoadFailed(const std::string& text);

    // App-open events; the play failure is only logged.
    void onAppOpenAdTimeout(const std::string& text);
    void onAppOpenAdShow(const std::string& text);
    void onAppOpenAdClose(const std::string& text);
    void onAppOpenAdClick(const std::string& text);
    void onAppOpenAdPlayFail(const std::string& text);
    void onAppOpenAdLoaded(const std::string& text);
    void onAppOpenAdLoadFailed(const std::string& text);

    // Interstitial events.
    void onInterstitialAdShow(const std::string& text);
    void onInterstitialAdClose(const std::string& text);
    void onInterstitialAdClick(const std::string& text);
    void onInterstitialAdLoaded(const std::string& text);
    void onInterstitialAdLoadFailed(const std::string& text);
    void onInterstitialAdPlayFail(const std::string& text);

    // Rewarded video events.
    void onRewardedVideoAdPlayStart(const std::string& text);
    void onRewardedVideoAdPlayFail(const std::string& text);
    void onRewardedVideoAdPlayClosed(const std::string& text);
    void onRewardedVideoAdPlayClicked(const std::string& text);
    void onRewardedVideoAdLoaded(const std::string& text);
    void onRewardedVideoAdLoadFailed(const std::string& text);
    void onReward(const std::string& text);

    // Account answers, handed to the slots of QuorinSDKUserAccount::instance.
    void onSignOutSuccess(const std::string& text);
    void onSignOutFailed(const std::string& text);
    void autoLoginSuccess(const std::string& text);
    void autoLoginFail(const std::string& text);
    void checkLoginSuccess(const std::string& text);
    void checkLoginFail(const std::string& text);
    void loginWithTypeAsyncSuccess(const std::string& text);
    void loginWithTypeAsyncFail(const std::string& text);
    void bindWithTypeAsyncSuccess(const std::string& text);
    void bindWithTypeAsyncFail(const std::string& text);
    void unbindWithTypeAsyncSuccess(const std::string& text);
    void unbindWithTypeAsyncFail(const std::string& text);
    void getUserInfoAsyncSuccess(const std::string& text);
    void getUserInfoAsyncFail(const std::string& text);
    void getBindTransferCodeSuccess(const std::string& text);
    void getBindTransferCodeFail(const std::string& text);
    void generateTransferCodeSuccess(const std::string& text);
    void generateTransferCodeFail(const std::string& text);
    void bindTransferCodeSuccess(const std::string& text);
    void bindTransferCodeFail(const std::string& text);

    // Remote configuration (direct) and sharing (queued).
    void onlineConfigComplete(const std::string& text);
    void shareFacebookAsyncSuccess(const std::string& text);
    void shareFacebookAsyncFail(const std::string& text);

protected:
    const std::vector<engine::NamedOperation>& operationTable() const override;
};

} // namespace QuorinSDKNS
