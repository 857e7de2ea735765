// The SDK component: the one scene component through which the game reaches the publisher's Android SDK.
// It brings the SDK up once before its first frame, forwards pause and resume after the init answer, and
// offers consent, analytics, device facts, attribution, remote configuration and sharing. Main thread only;
// reach it through QuorinSDK::instance, which reads as none once its object is destroyed.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QuorinSDK/AttributionHelper.h"
#include "QuorinSDK/AttributionInfo.h"
#include "QuorinSDK/base/StaticInfo.h"
#include "QuorinSDK/bean/CustomEvent.h"
#include "QuorinSDK/bean/InitSuccessResult.h"
#include "QuorinSDK/bean/OnlineConfigResult.h"
#include "QuorinSDK/bean/OnlineParamPair.h"
#include "QuorinSDK/bean/State.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/JsonValue.h"
#include "platform/engine/TypeRegistry.h"

namespace engine {
class SceneObject;
}

namespace QuorinSDKNS {

class QuorinSDK : public engine::Component {
public:
    static constexpr std::string_view TypeName = "QuorinSDK";

    using Text = std::optional<std::string>;
    using InitSuccessDelegate = std::function<void(const std::optional<InitSuccessResult>&)>;
    using StateDelegate = std::function<void(const std::optional<State>&)>;
    using OnlineConfigDelegate = std::function<void(const std::optional<OnlineConfigResult>&)>;
    using TextDelegate = std::function<void(const std::string&)>;

    static inline std::string SDK_VERSION = "V0.0.59";
    // The one SDK component; none before the first one is created and once its object is destroyed.
    static inline engine::Handle<QuorinSDK> instance;

    // Registers the component type under its name, with its authored field "configText" (a text, or null).
    static void registerComponent(engine::ComponentRegistry& registry);

    // Start-up: binds the callback receiver under "NativeInternalObject", then gets the configuration
    // text and hands it to the bridge. Runs once before the first frame, and again on every call.
    void Init();
    // The init answer (none when it carried no record); called by the callback receiver.
    void initSuccess(const std::optional<InitSuccessResult>& inputSuccessResult);
    // Replaces the init handler; calls it at once when the answer is already in.
    void setInitSuccessDelegate(InitSuccessDelegate inputDelegate);

    // Consent through the SDK. The form's handler stays stored; every later answer calls it.
    StateDelegate showPrivacyOptionsFormDelegate;
    Text GetUMPParameters();
    bool IsPrivacyOptionsRequired();
    void ShowPrivacyOptionsForm(StateDelegate action);
    void SetDebugGeography(std::int32_t index);
    // The form's answer; called by the callback receiver.
    void CallbackShowPrivacyOptionsForm(const std::optional<State>& state);

    // Analytics and device facts: each call goes to the Java side at once; Java errors reach the caller.
    void Log(const Text& eventName);
    void Log(const Text& eventName, const engine::JsonTextMap* paramMap);
    void logThirdLevel(std::int32_t level);
    void logThirdEvent(const Text& eventName, const engine::JsonTextMap* paramMap);
    // Sends nothing for none.
    void logThirdEventWithCustomEvent(const CustomEvent* customEvent);
    void UploadRoleLogin(const Text& server_id, const Text& server_name, const Text& role_id,
                         const Text& role_name);
    // The event "CLIENT_INTO_GAME"; blank values are sent as "".
    void UploadIntoGame(const Text& server_id, const Text& server_name, const Text& role_id,
                        const Text& role_name);
    // Asks the Java side on every call; none for an empty answer.
    std::optional<StaticInfo> GetStaticInfo();

    // Attribution, through the process's AttributionHelper.
    void SetAttributionInfoListener(AttributionHelper::AttributionInfoDelegate attributionInfoDelegate);
    std::optional<AttributionInfo> GetAttributionInfo();

    // Remote configuration: at once with the kept answer, or when the next answer arrives.
    void getRemoteConfigAsync(OnlineConfigDelegate action);
    // The kept answer's entries when it reports success; none otherwise.
    std::optional<std::vector<OnlineParamPair>> getRemoteConfigSync();
    // The remote-configuration answer (none for an empty text); called by the callback receiver.
    void fetchComplete(const std::optional<OnlineConfigResult>& r);

    // Sharing: keeps the handler pair (replacing the earlier one) and sends the request.
    void shareFacebook(const Text& url, const std::vector<std::uint8_t>& image, TextDelegate success,
                       StateDelegate fail);
    // The share answers; called by the callback receiver. The success handler receives "success".
    void shareFacebookAsyncSuccess();
    void shareFacebookAsyncFail(const std::optional<State>& s);

    void onCreate() override;
    void onStart() override;
    void onPause(bool paused) override;

private:
    void BindCallbackManager();
    engine::SceneObject& FindSubObject(engine::SceneObject& go);
    void RunAfterGetConfig(const Text& inputConfig);

    bool hasInit = false;
    InitSuccessDelegate initSuccessDelegate;
    std::optional<InitSuccessResult> saveInitSuccessResult;
    Text configText; // the authored configuration text; none when not set
    std::optional<OnlineConfigResult> onlineConfigResult;
    std::vector<OnlineConfigDelegate> onlineConfigActionList;
    TextDelegate shareFacebookAsyncSuccessAction;
    StateDelegate shareFacebookAsyncFailAction;
};

} // namespace QuorinSDKNS
