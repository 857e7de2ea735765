// A sample scene component that shows how game code uses the SDK bridge: it registers the attribution
// listener and the init handler, asks for the remote configuration, and on init checks the login, falling
// back to one automatic login; every answer goes to the info log. Main thread. It registers its own
// AttationInfoCallback and InitCallback (virtual, so a game's sample can change them); the handlers hold
// the sample weakly and, once its object is gone, do what the base members do.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "QuorinSDK/AttributionInfo.h"
#include "QuorinSDK/QuorinSDKRewardedVideoListener.h"
#include "QuorinSDK/bean/InitSuccessResult.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/TypeRegistry.h"

namespace QuorinSDKNS {

class QuorinSDKDemo : public engine::Component {
public:
    static constexpr std::string_view TypeName = "QuorinSDKDemo";

    // A rewarded video listener that only logs; register it with SetQuorinSDKRewardedVideoListener.
    class DemoRewardListener : public QuorinSDKRewardedVideoListener {
    public:
        explicit DemoRewardListener(QuorinSDKDemo& demo);

        void onRewardedVideoAdPlayStart(const std::string& unitId, const CallbackInfo& callbackInfo) override;
        void onRewardedVideoAdPlayFail(const std::string& unitId, const std::string& code,
                                       const std::string& message) override;
        void onRewardedVideoAdPlayClosed(const std::string& unitId,
                                         const CallbackInfo& callbackInfo) override;
        void onRewardedVideoAdPlayClicked(const std::string& unitId,
                                          const CallbackInfo& callbackInfo) override;
        void onRewardedVideoAdLoaded(const std::string& unitId, const CallbackInfo& callbackInfo) override;
        void onRewardedVideoAdLoadFailed(const std::string& unitId, std::int32_t errorCode,
                                         const std::string& errorMsg) override;
        void onReward(const std::string& unitId, const CallbackInfo& callbackInfo) override;

    private:
        // Through the sample's log; straight to the engine log once the sample is gone.
        void say(const std::string& text) const;

        engine::Handle<QuorinSDKDemo> demo;
    };

    static inline bool onFront = true;

    static void registerComponent(engine::ComponentRegistry& registry);

    // Writes the text to the engine's info log.
    void log(const std::string& text) const;
    // Logs the attribution report's JSON text; nothing for none.
    virtual void AttationInfoCallback(const std::optional<AttributionInfo>& info) const;
    // Logs the init answer, then checks the login and falls back to one automatic login.
    virtual void InitCallback(const std::optional<InitSuccessResult>& result) const;

    void onStart() override;
};

} // namespace QuorinSDKNS
