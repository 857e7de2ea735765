/*
 * Connects the game to the SDK bridge through one component that lives across scene loads.
 * Start-up runs from onCreate() and onStart() to Init(), which adds the callback receiver, finds a
 * configuration and passes it to the bridge; initSuccess() then sets hasInit. Bridge requests that
 * take a handler store it first, and the matching callback method calls it later. The remote
 * configuration is kept, so it can be asked for before or after it arrives.
 */
#include "QuorinSDK/QuorinSDK.h"

#include <algorithm>

#include "QuorinSDK/QuorinSDKConfig.h"
#include "QuorinSDK/bridge/QuorinSDKBridgeFactory.h"
#include "QuorinSDK/bridge/QuorinSDKCallback.h"
#include "platform/engine/Destroy.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/WhiteSpace.h"

// Handlers are copied before they are called, so a handler that replaces its own slot stays alive.
namespace QuorinSDKNS {
namespace {

constexpr std::string_view callbackObjectName = "NativeInternalObject";

// Read at every call, since the game may replace the shared bridge.
QuorinSDKBridge& bridge() {
    return QuorinSDKBridgeFactory::require(QuorinSDKBridgeFactory::instance, "QuorinSDK: the SDK component");
}

// The dereference relies on isBlank() being true for none. Two spaces become an empty text, while
// " 7 " keeps its spaces.
std::string blankAsEmpty(const QuorinSDK::Text& text) {
    if (engine::isBlank(text)) return std::string();
    return *text;
}

} // namespace

void QuorinSDK::registerComponent(engine::ComponentRegistry& registry) {
    registry.add<QuorinSDK>(std::string(TypeName)).field("configText", &QuorinSDK::configText);
}

void QuorinSDK::onCreate() {
    if (instance) {
        // This component goes with its scene object, so nothing here may touch it after this call;
        // the first instance stays.
        engine::destroyImmediate(sceneObject());
        return;
    }
    sceneObject().keepAcrossSceneLoads();
    instance = this;
}

void QuorinSDK::onStart() {
    Init();
}

void QuorinSDK::Init() {
    // The receiver must exist before the bridge is initialised, or an early answer would have no
    // one to take it.
    BindCallbackManager();
    if (configText) {
        RunAfterGetConfig(configText);
        return;
    }
    // The stored handler outlives this component; it does nothing once the component is gone.
    QuorinSDKConfig::GetConfig(*this, [self = engine::Handle<QuorinSDK>(this)](const Text& config) {
        if (QuorinSDK* sdk = self.get()) sdk->RunAfterGetConfig(config);
    });
}

void QuorinSDK::BindCallbackManager() {
    FindSubObject(sceneObject()).addComponent<QuorinSDKCallback>();
}

// Looks at direct children only and skips destroyed ones, which can still be listed; when none
// matches, a new child is made.
engine::SceneObject& QuorinSDK::FindSubObject(engine::SceneObject& go) {
    for (std::size_t i = 0; i < go.childCount(); ++i) {
        engine::SceneObject& child = go.child(i);
        if (!child.isDestroyed() && child.name() == callbackObjectName) {
            engine::log::info("find NativeInternalObject");
            return child;
        }
    }
    engine::log::info("add NativeInternalObject");
    return *engine::SceneObject::create(std::string(callbackObjectName), &go);
}

void QuorinSDK::RunAfterGetConfig(const Text& inputConfig) {
    if (!inputConfig) {
        engine::log::info("QuorinSDK fail to get any config from file or code");
        return;
    }
    engine::log::info("config: " + QuorinSDKConfig::Redacted(inputConfig));
    bridge().initWithConfig(inputConfig);
}

void QuorinSDK::initSuccess(const std::optional<InitSuccessResult>& inputSuccessResult) {
    engine::log::info("SDK init success");
    saveInitSuccessResult = inputSuccessResult;
    hasInit = true;
    if (auto handler = initSuccessDelegate) handler(saveInitSuccessResult);
}

// A delegate set after the success is called at once with the saved result; one set before it
// waits for initSuccess().
void QuorinSDK::setInitSuccessDelegate(InitSuccessDelegate inputDelegate) {
    initSuccessDelegate = std::move(inputDelegate);
    if (auto handler = initSuccessDelegate; hasInit && handler) handler(saveInitSuccessResult);
}

void QuorinSDK::onPause(bool paused) {
    // A pause before the success is dropped and not sent later.
    if (!hasInit) return;
    if (paused)
        bridge().onPause();
    else
        bridge().onResume();
}

// Consent.

QuorinSDK::Text QuorinSDK::GetUMPParameters() {
    return bridge().GetUMPParameters();
}

bool QuorinSDK::IsPrivacyOptionsRequired() {
    return bridge().IsPrivacyOptionsRequired();
}

void QuorinSDK::ShowPrivacyOptionsForm(StateDelegate action) {
    // Stored before the request, since the answer may come while the bridge call is still running.
    // There is one slot, so a new request replaces the earlier action.
    showPrivacyOptionsFormDelegate = std::move(action);
    bridge().ShowPrivacyOptionsForm();
}

void QuorinSDK::SetDebugGeography(std::int32_t index) {
    bridge().SetDebugGeography(index);
}

void QuorinSDK::CallbackShowPrivacyOptionsForm(const std::optional<State>& state) {
    if (auto handler = showPrivacyOptionsFormDelegate) handler(state);
}

// Analytics and device facts.

void QuorinSDK::Log(const Text& eventName) {
    Log(eventName, nullptr);
}

void QuorinSDK::Log(const Text& eventName, const engine::JsonTextMap* paramMap) {
    bridge().Log(eventName, paramMap);
}

void QuorinSDK::logThirdLevel(std::int32_t level) {
    bridge().logThirdLevel(level);
}

void QuorinSDK::logThirdEvent(const Text& eventName, const engine::JsonTextMap* paramMap) {
    bridge().logThirdEvent(eventName, paramMap);
}

void QuorinSDK::logThirdEventWithCustomEvent(const CustomEvent* customEvent) {
    if (!customEvent) return;
    bridge().logThirdEventWithCustomEvent(customEvent);
}

void QuorinSDK::UploadRoleLogin(const Text& server_id, const Text& server_name, const Text& role_id,
                                const Text& role_name) {
    bridge().UploadRoleLogin(server_id, server_name, role_id, role_name);
}

void QuorinSDK::UploadIntoGame(const Text& server_id, const Text& server_name, const Text& role_id,
                               const Text& role_name) {
    // All four keys are always sent, a none or blank value as an empty text. The map lives only
    // until this method returns.
    engine::JsonTextMap params;
    params.set("server_id", blankAsEmpty(server_id));
    params.set("server_name", blankAsEmpty(server_name));
    params.set("role_id", blankAsEmpty(role_id));
    params.set("role_name", blankAsEmpty(role_name));
    Log(std::string("CLIENT_INTO_GAME"), &params);
}

std::optional<StaticInfo> QuorinSDK::GetStaticInfo() {
    return bridge().GetStaticInfo();
}

// Attribution.

void QuorinSDK::SetAttributionInfoListener(
    AttributionHelper::AttributionInfoDelegate attributionInfoDelegate) {
    AttributionHelper::GetInstance().SetAttributionInfoListener(std::move(attributionInfoDelegate));
}

std::optional<AttributionInfo> QuorinSDK::GetAttributionInfo() {
    return AttributionHelper::GetInstance().GetAttributionInfo();
}

// Remote configuration.

void QuorinSDK::getRemoteConfigAsync(OnlineConfigDelegate action) {
    // Any kept answer counts, a failed one too; the action waits in the list only while there is
    // none.
    if (onlineConfigResult) {
        if (action) action(onlineConfigResult);
        return;
    }
    onlineConfigActionList.push_back(std::move(action));
}

// None means either no answer yet or a failed one; the caller cannot tell which.
std::optional<std::vector<OnlineParamPair>> QuorinSDK::getRemoteConfigSync() {
    if (onlineConfigResult && onlineConfigResult->isSuccess) return onlineConfigResult->data;
    return std::nullopt;
}

void QuorinSDK::fetchComplete(const std::optional<OnlineConfigResult>& r) {
    // Kept before the handlers run, so one that asks again is answered at once, unless r is none:
    // then it is queued.
    onlineConfigResult = r;
    // A handler may ask again while the list is served; what it adds waits for the next answer. A handler
    // that fails is logged and keeps no other handler from its answer.
    const std::size_t served = onlineConfigActionList.size();
    // With 2 handlers queued and none as the answer, a handler that asks again makes the list 3
    // long, but the loop still ends after 2.
    for (std::size_t i = 0; i < served; ++i) {
        // Copied because a push_back() during the call may move the list's elements.
        OnlineConfigDelegate action = onlineConfigActionList[i];
        if (!action) continue;
        try {
            action(r);
        } catch (...) {
            engine::log::exception(std::current_exception());
        }
    }
}

// Sharing.

void QuorinSDK::shareFacebook(const Text& url, const std::vector<std::uint8_t>& image, TextDelegate success,
                              StateDelegate fail) {
    // Both slots are replaced before the request, so an answer goes to the handlers of the latest
    // share.
    shareFacebookAsyncSuccessAction = std::move(success);
    shareFacebookAsyncFailAction = std::move(fail);
    bridge().shareFacebookAsync(url, image);
}

void QuorinSDK::shareFacebookAsyncSuccess() {
    if (auto handler = shareFacebookAsyncSuccessAction) handler("success");
}

void QuorinSDK::shareFacebookAsyncFail(const std::optional<State>& s) {
    if (auto handler = shareFacebookAsyncFailAction) handler(s);
}

} // namespace QuorinSDKNS
