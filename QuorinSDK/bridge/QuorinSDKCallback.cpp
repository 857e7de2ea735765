/*
 * Receives the SDK's answers and events as texts and passes them on to the game's objects. Ad and
 * web ad events are handled at once on the calling thread: they are logged and go to the matching
 * listener of the current adapter. Account answers, and the SDK answers that use queue(), are
 * copied into a task for the main thread dispatcher, which parses them and finds the receiver only
 * when it runs. A missing receiver means the message is dropped, not kept for later.
 * operationTable pairs each callback's name with its method.
 */
#include "QuorinSDK/bridge/QuorinSDKCallback.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "QuorinSDK/AttributionHelper.h"
#include "QuorinSDK/AttributionInfo.h"
#include "QuorinSDK/QuorinSDK.h"
#include "QuorinSDK/QuorinSDKAd.h"
#include "QuorinSDK/QuorinSDKUserAccount.h"
#include "QuorinSDK/bean/InitSuccessResult.h"
#include "QuorinSDK/bean/OnlineConfigResult.h"
#include "QuorinSDK/bean/QuorinAdFailedInfo.h"
#include "QuorinSDK/bean/State.h"
#include "QuorinSDK/bean/VantrelAdCallbackFailInfo.h"
#include "QuorinSDK/bean/VantrelAdCallbackInfo.h"
#include "platform/engine/Engine.h"
#include "platform/engine/JsonRecord.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThreadDispatcher.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/WhiteSpace.h"

namespace QuorinSDKNS {
namespace {

using Adapter = BridgeAdapterInterface;

// Writes one info line of name and payload, such as "QuorinSDKCallback onAdClick {...}".
void logEvent(std::string_view name, const std::string& text) {
    engine::log::info("QuorinSDKCallback " + std::string(name) + " " + text);
}

// Same line with a dash between name and payload; events without a payload pass an empty text, so
// their line ends after the dash.
void logWebEvent(std::string_view name, const std::string& text) {
    engine::log::info("QuorinSDKCallback " + std::string(name) + " - " + text);
}

// Gives none when the text yields no record, so callers have to deal with both cases: adEvent
// stops there, while toSdk and the account handlers receive the none.
template <class Record>
std::optional<Record> parse(const std::string& text) {
    return engine::parseJsonRecord<Record>(text);
}

// The listener of one kind on the adapter that QuorinSDKAd holds now; none when either is missing.
template <class Listener>
std::shared_ptr<Listener> listenerOf(std::shared_ptr<Listener> (Adapter::*getter)() const) {
    // The local pointer keeps the adapter alive while its getter runs, even if QuorinSDKAd is
    // given another one meanwhile.
    const std::shared_ptr<Adapter> adapter = QuorinSDKAd::instance();
    return adapter ? ((*adapter).*getter)() : nullptr;
}

// Log, parse (also without a listener), then call the listener when there is one and a record.
template <class Record, class Listener, class Deliver>
void adEvent(std::string_view name, const std::string& text,
             std::shared_ptr<Listener> (Adapter::*getter)() const, Deliver deliver) {
    // Logged before parsing, so a payload that gives no record can still be found in the log.
    logEvent(name, text);
    const std::optional<Record> record = parse<Record>(text);
    // Holding the listener in a local pointer keeps it alive through deliver, even if the listener
    // removes or replaces itself on the adapter during the call.
    const std::shared_ptr<Listener> listener = listenerOf(getter);
    if (!listener || !record) return;
    deliver(*listener, *record);
}

// The shape of a listener method that takes the ad unit id and the callback details; infoEvent can
// only be given methods with exactly this signature.
template <class Listener>
using InfoMethod = void (Listener::*)(const std::string&, const CallbackInfo&);
// The shape of a listener method for failures: unit id, numeric code, message.
template <class Listener>
using FailedMethod = void (Listener::*)(const std::string&, std::int32_t, const std::string&);

// Handles the events whose payload is a VantrelAdCallbackInfo. Listener is deduced from both the
// getter and the method, so pairing the banner getter with an interstitial method does not
// compile.
template <class Listener>
void infoEvent(std::string_view name, const std::string& text,
               std::shared_ptr<Listener> (Adapter::*getter)() const, InfoMethod<Listener> method) {
    adEvent<VantrelAdCallbackInfo>(name, text, getter,
                                   [method](Listener& listener, const VantrelAdCallbackInfo& record) {
                                       (listener.*method)(record.unitId, record.callbackInfo);
                                   });
}

// The failure counterpart of infoEvent: a payload with unitId "u1", errorCode 3 and errorMsg "x"
// ends in a call of method("u1", 3, "x").
template <class Listener>
void failedEvent(std::string_view name, const std::string& text,
                 std::shared_ptr<Listener> (Adapter::*getter)() const, FailedMethod<Listener> method) {
    adEvent<QuorinAdFailedInfo>(name, text, getter,
                                [method](Listener& listener, const QuorinAdFailedInfo& record) {
                                    (listener.*method)(record.unitId, record.errorCode, record.errorMsg);
                                });
}

// Web ad events are not parsed: the listener gets the extra arguments as they stand. The text
// parameter is only for the log, so a handler whose listener wants the payload passes it a second
// time as an argument.
template <class Method, class... Args>
void webEvent(std::string_view name, const std::string& text, Method method, const Args&... args) {
    logWebEvent(name, text);
    const std::shared_ptr<QuorinSDKWebAdListener> listener = listenerOf(&Adapter::getQuorinSDKWebAdListener);
    if (listener) ((*listener).*method)(args...);
}

// Queued answers hold only their text; whatever they reach is looked up when they run.
void queue(std::function<void()> pending) {
    // The task may run after the native callback has returned, so it must capture its text by
    // value and never by reference.
    engine::MainThreadDispatcher::enqueue(std::move(pending));
}

// The SDK component's answer method, called with the parsed record when there is a component.
template <class Record>
void toSdk(const std::optional<Record>& record, void (QuorinSDK::*method)(const std::optional<Record>&)) {
    // The record is passed on even when it is none, so each receiving method must handle a missing
    // record. Without a component the answer is dropped.
    if (QuorinSDK* sdk = QuorinSDK::instance.get()) (sdk->*method)(record);
}

// Points to a handler member of the account service, not to a handler. The member can thus be
// chosen when the answer arrives and read only when the task runs.
template <class Record>
using Slot = QuorinSDKUserAccount::Handler<Record> QuorinSDKUserAccount::*;

// Parsed when it runs; the slot is read then too, and left as it is.
template <class Record>
void queueAccountAnswer(const std::string& text, Slot<Record> slot) {
    // Record follows from the slot's handler type, so choosing the slot also chooses how the text
    // is parsed, and the account methods below need not name a record. Both captures are copies,
    // since the caller's text may be gone by then.
    queue([text, slot] {
        const std::optional<Record> record = parse<Record>(text);
        // Looked up when the task runs, so an account service that was replaced after the answer
        // arrived is not called. The local pointer keeps the current one alive during its handler.
        const std::shared_ptr<QuorinSDKUserAccount> service = QuorinSDKUserAccount::instance();
        if (!service) return;
        // The copy is what runs: if the handler assigns a new function to its slot, the function
        // being executed is not destroyed under it.
        const QuorinSDKUserAccount::Handler<Record> handler = (*service).*slot; // may replace its own slot
        // An unset slot is skipped without an error. A set one is called even when parsing gave no
        // record, so handlers must check for none.
        if (handler) handler(record);
    });
}

} // namespace

void QuorinSDKCallback::registerComponent(engine::ComponentRegistry& registry) {
    // TypeName is the key under which the registry knows this component.
    registry.add<QuorinSDKCallback>(std::string(TypeName));
}

void QuorinSDKCallback::onCreate() {
    // The component created last becomes the shared instance and replaces an earlier one.
    instance = this;
}

// SDK answers.

void QuorinSDKCallback::sdkInitSuccess(const std::string& text) {
    // Logging is part of the task too, so the log line marks when the answer is handled, not when
    // it arrived.
    queue([text] {
        logEvent("sdkInitSuccess", text);
        toSdk(InitSuccessResult::FromJson(text), &QuorinSDK::initSuccess);
    });
}

// Stores the raw answer first and then publishes the parsed one. Both happen in the same task, so
// whoever SetAttributionInfo reaches finds the preference already written.
void QuorinSDKCallback::setAttributionInfo(const std::string& text) {
    queue([text] {
        logEvent("setAttributionInfo", text);
        // A blank answer must not overwrite an attribution text stored earlier. It still goes on
        // to the parse and SetAttributionInfo below, so the helper is told about each answer.
        if (!engine::isBlank(text)) {
            engine::Preferences& preferences = engine::Engine::current().preferences();
            // The text is kept exactly as received, not rewritten from the parsed record, so
            // content that AttributionInfo does not model is preserved.
            preferences.setString(std::string(AttributionHelper::AttributionPreferenceKey), text);
            preferences.save();
        }
        const std::optional<AttributionInfo> info = AttributionInfo::FromJson(text);
        AttributionHelper::GetInstance().SetAttributionInfo(info);
    });
}

void QuorinSDKCallback::onShowPrivacyOptionsForm(const std::string& text) {
    queue([text] {
        logEvent("onShowPrivacyOptionsForm", text);
        // The form's outcome arrives as a State, or as none when the text gives no record.
        toSdk(parse<State>(text), &QuorinSDK::CallbackShowPrivacyOptionsForm);
    });
}

// Web ad and ad-active events.

void QuorinSDKCallback::onWebAdLoaded() {
    // The SDK sends no payload with this event, so the log gets an empty text and the listener
    // method is called without arguments.
    webEvent("onWebAdLoaded", std::string(), &QuorinSDKWebAdListener::onWebAdLoaded);
}

void QuorinSDKCallback::onWebAdLoadFailed(const std::string& text) {
    // The first text is for the log, the last one is the argument of the listener method.
    webEvent("onWebAdLoadFailed", text, &QuorinSDKWebAdListener::onWebAdLoadFailed, text);
}

void QuorinSDKCallback::onWebAdClose() {
    webEvent("onWebAdClose", std::string(), &QuorinSDKWebAdListener::onWebAdClose);
}

void QuorinSDKCallback::onWebAdPlayStart() {
    webEvent("onWebAdPlayStart", std::string(), &QuorinSDKWebAdListener::onWebAdPlayStart);
}

void QuorinSDKCallback::onWebAdPlayFailed(const std::string& text) {
    webEvent("onWebAdPlayFailed", text, &QuorinSDKWebAdListener::onWebAdPlayFailed, text);
}

void QuorinSDKCallback::onWebAdReward(const std::string& text) {
    // The reward payload reaches the listener as raw text; reading it is the listener's job.
    webEvent("onWebAdReward", text, &QuorinSDKWebAdListener::onWebAdReward, text);
}

// Goes to a single text handler on the adapter instead of a listener object, with the payload
// unparsed. Without an adapter or a handler the event ends with the log line.
void QuorinSDKCallback::onAdActive(const std::string& text) {
    engine::log::info("QuorinSDKCallback onAdActive ----- " + text + ";");
    const std::shared_ptr<Adapter> adapter = QuorinSDKAd::instance();
    if (!adapter) return;
    const Adapter::TextAction handler = adapter->GetAdvertisingActiveListenter(); // may replace itself
    if (handler) handler(text);
}

// Banner events.

void QuorinSDKCallback::onAdImpress(const std::string& text) {
    // The plain onAd names belong to the banner; the other ad kinds carry theirs in the method
    // name.
    infoEvent("onAdImpress", text, &Adapter::GetQuorinSDKBannerAdListener,
              &QuorinSDKBannerAdListener::onAdImpress);
}

void QuorinSDKCallback::onAdClick(const std::string& text) {
    infoEvent("onAdClick", text, &Adapter::GetQuorinSDKBannerAdListener,
              &QuorinSDKBannerAdListener::onAdClick);
}

void QuorinSDKCallback::onAdLoaded(const std::string& text) {
    infoEvent("onAdLoaded", text, &Adapter::GetQuorinSDKBannerAdListener,
              &QuorinSDKBannerAdListener::onAdLoaded);
}

void QuorinSDKCallback::onAdLoadFailed(const std::string& text) {
    // The banner's failure payload has its own keys and a numeric code, so it takes the
    // failedEvent path.
    failedEvent("onAdLoadFailed", text, &Adapter::GetQuorinSDKBannerAdListener,
                &QuorinSDKBannerAdListener::onAdLoadFailed);
}

// App-open events.

void QuorinSDKCallback::onAppOpenAdTimeout(const std::string& text) {
    // Uses adEvent directly because this listener method takes only the unit id, a shape that
    // infoEvent does not accept. The payload still has to parse as a full record, otherwise the
    // listener is not called.
    adEvent<VantrelAdCallbackInfo>(
        "onAppOpenAdTimeout", text, &Adapter::GetQuorinSDKAppOpenAdListener,
        [](QuorinSDKAppOpenAdListener& listener, const VantrelAdCallbackInfo& record) {
            listener.onAppOpenAdTimeout(record.unitId);
        });
}

void QuorinSDKCallback::onAppOpenAdShow(const std::string& text) {
    infoEvent("onAppOpenAdShow", text, &Adapter::GetQuorinSDKAppOpenAdListener,
              &QuorinSDKAppOpenAdListener::onAppOpenAdShow);
}

void QuorinSDKCallback::onAppOpenAdClose(const std::string& text) {
    infoEvent("onAppOpenAdClose", text, &Adapter::GetQuorinSDKAppOpenAdListener,
              &QuorinSDKAppOpenAdListener::onAppOpenAdClose);
}

void QuorinSDKCallback::onAppOpenAdClick(const std::string& text) {
    infoEvent("onAppOpenAdClick", text, &Adapter::GetQuorinSDKAppOpenAdListener,
              &QuorinSDKAppOpenAdListener::onAppOpenAdClick);
}

void QuorinSDKCallback::onAppOpenAdPlayFail(const std::string& text) {
    // Ends with the log line: the payload is not parsed and no listener is told.
    logEvent("onAppOpenAdPlayFail", text);
}

void QuorinSDKCallback::onAppOpenAdLoaded(const std::string& text) {
    infoEvent("onAppOpenAdLoaded", text, &Adapter::GetQuorinSDKAppOpenAdListener,
              &QuorinSDKAppOpenAdListener::onAppOpenAdLoaded);
}

void QuorinSDKCallback::onAppOpenAdLoadFailed(const std::string& text) {
    // Load failures of app-open, interstitial and rewarded ads share the banner's failure record
    // and differ only in the listener they reach.
    failedEvent("onAppOpenAdLoadFailed", text, &Adapter::GetQuorinSDKAppOpenAdListener,
                &QuorinSDKAppOpenAdListener::onAppOpenAdLoadFailed);
}

// Interstitial events.

void QuorinSDKCallback::onInterstitialAdShow(const std::string& text) {
    infoEvent("onInterstitialAdShow", text, &Adapter::GetQuorinSDKInterstitialAdListener,
              &QuorinSDKInterstitialAdListener::onInterstitialAdShow);
}

void QuorinSDKCallback::onInterstitialAdClose(const std::string& text) {
    infoEvent("onInterstitialAdClose", text, &Adapter::GetQuorinSDKInterstitialAdListener,
              &QuorinSDKInterstitialAdListener::onInterstitialAdClose);
}

void QuorinSDKCallback::onInterstitialAdClick(const std::string& text) {
    infoEvent("onInterstitialAdClick", text, &Adapter::GetQuorinSDKInterstitialAdListener,
              &QuorinSDKInterstitialAdListener::onInterstitialAdClick);
}

void QuorinSDKCallback::onInterstitialAdLoaded(const std::string& text) {
    infoEvent("onInterstitialAdLoaded", text, &Adapter::GetQuorinSDKInterstitialAdListener,
              &QuorinSDKInterstitialAdListener::onInterstitialAdLoaded);
}

void QuorinSDKCallback::onInterstitialAdLoadFailed(const std::string& text) {
    failedEvent("onInterstitialAdLoadFailed", text, &Adapter::GetQuorinSDKInterstitialAdListener,
                &QuorinSDKInterstitialAdListener::onInterstitialAdLoadFailed);
}

void QuorinSDKCallback::onInterstitialAdPlayFail(const std::string& text) {
    // A play failure of an interstitial has the same record as its load failure, so only the
    // listener method tells the two apart.
    failedEvent("onInterstitialAdPlayFail", text, &Adapter::GetQuorinSDKInterstitialAdListener,
                &QuorinSDKInterstitialAdListener::onInterstitialAdPlayFail);
}

// Rewarded video events.

void QuorinSDKCallback::onRewardedVideoAdPlayStart(const std::string& text) {
    infoEvent("onRewardedVideoAdPlayStart", text, &Adapter::GetQuorinSDKRewardedVideoListener,
              &QuorinSDKRewardedVideoListener::onRewardedVideoAdPlayStart);
}

void QuorinSDKCallback::onRewardedVideoAdPlayFail(const std::string& text) {
    // The play failure here carries its code as a text under other keys than a load failure, so it
    // needs its own record and cannot use failedEvent.
    adEvent<VantrelAdCallbackFailInfo>(
        "onRewardedVideoAdPlayFail", text, &Adapter::GetQuorinSDKRewardedVideoListener,
        [](QuorinSDKRewardedVideoListener& listener, const VantrelAdCallbackFailInfo& record) {
            listener.onRewardedVideoAdPlayFail(record.unitId, record.code, record.message);
        });
}

void QuorinSDKCallback::onRewardedVideoAdPlayClosed(const std::string& text) {
    infoEvent("onRewardedVideoAdPlayClosed", text, &Adapter::GetQuorinSDKRewardedVideoListener,
              &QuorinSDKRewardedVideoListener::onRewardedVideoAdPlayClosed);
}

void QuorinSDKCallback::onRewardedVideoAdPlayClicked(const std::string& text) {
    infoEvent("onRewardedVideoAdPlayClicked", text, &Adapter::GetQuorinSDKRewardedVideoListener,
              &QuorinSDKRewardedVideoListener::onRewardedVideoAdPlayClicked);
}

void QuorinSDKCallback::onRewardedVideoAdLoaded(const std::string& text) {
    infoEvent("onRewardedVideoAdLoaded", text, &Adapter::GetQuorinSDKRewardedVideoListener,
              &QuorinSDKRewardedVideoListener::onRewardedVideoAdLoaded);
}

void QuorinSDKCallback::onRewardedVideoAdLoadFailed(const std::string& text) {
    failedEvent("onRewardedVideoAdLoadFailed", text, &Adapter::GetQuorinSDKRewardedVideoListener,
                &QuorinSDKRewardedVideoListener::onRewardedVideoAdLoadFailed);
}

void QuorinSDKCallback::onReward(const std::string& text) {
    // Runs at once and keeps no state: each call with a readable payload reaches the current
    // listener once, and repeated calls are not filtered out.
    infoEvent("onReward", text, &Adapter::GetQuorinSDKRewardedVideoListener,
              &QuorinSDKRewardedVideoListener::onReward);
}

// Account answers.

void QuorinSDKCallback::onSignOutSuccess(const std::string& text) {
    // This and the other account answers only choose a slot; parsing, lookup and the call happen
    // later in queueAccountAnswer.
    queueAccountAnswer(text, &QuorinSDKUserAccount::signOutSuccess);
}

void QuorinSDKCallback::onSignOutFailed(const std::string& text) {
    // Success and failure have separate slots, so a game that sets only one of them hears nothing
    // of the other outcome.
    queueAccountAnswer(text, &QuorinSDKUserAccount::signOutFailed);
}

void QuorinSDKCallback::autoLoginSuccess(const std::string& text) {
    // The slot carries "Async" while the callback name does not; the callback name is the one
    // listed in operationTable.
    queueAccountAnswer(text, &QuorinSDKUserAccount::autoLoginAsyncSuccess);
}

void QuorinSDKCallback::autoLoginFail(const std::string& text) {
    queueAccountAnswer(text, &QuorinSDKUserAccount::autoLoginAsyncFail);
}

void QuorinSDKCallback::checkLoginSuccess(const std::string& text) {
    queueAccountAnswer(text, &QuorinSDKUserAccount::checkLoginAsyncSuccess);
}

void QuorinSDKCallback::checkLoginFail(const std::string& text) {
    queueAccountAnswer(text, &QuorinSDKUserAccount::checkLoginAsyncFail);
}

void QuorinSDKCallback::loginWithTypeAsyncSuccess(const std::string& text) {
    // Login, bind and unbind each have their own pair of slots, so their answers stay apart even
    // when several requests are under way.
    queueAccountAnswer(text, &QuorinSDKUserAccount::loginWithTypeAsyncSuccess);
}

void QuorinSDKCallback::loginWithTypeAsyncFail(const std::string& text) {
    queueAccountAnswer(text, &QuorinSDKUserAccount::loginWithTypeAsyncFail);
}

void QuorinSDKCallback::bindWithTypeAsyncSuccess(const std::string& text) {
    queueAccountAnswer(text, &QuorinSDKUserAccount::bindWithTypeAsyncSuccess);
}

void QuorinSDKCallback::bindWithTypeAsyncFail(const std::string& text) {
    queueAccountAnswer(text, &QuorinSDKUserAccount::bindWithTypeAsyncFail);
}

void QuorinSDKCallback::unbindWithTypeAsyncSuccess(const std::string& text) {
    queueAccountAnswer(text, &QuorinSDKUserAccount::unbindWithTypeAsyncSuccess);
}

void QuorinSDKCallback::unbindWithTypeAsyncFail(const std::string& text) {
    queueAccountAnswer(text, &QuorinSDKUserAccount::unbindWithTypeAsyncFail);
}

void QuorinSDKCallback::getUserInfoAsyncSuccess(const std::string& text) {
    // The record holds the sign-in platforms as a nested list, which is parsed together with it
    // inside the queued task.
    queueAccountAnswer(text, &QuorinSDKUserAccount::getUserInfoAsyncSuccess);
}

void QuorinSDKCallback::getUserInfoAsyncFail(const std::string& text) {
    queueAccountAnswer(text, &QuorinSDKUserAccount::getUserInfoAsyncFail);
}

void QuorinSDKCallback::getBindTransferCodeSuccess(const std::string& text) {
    queueAccountAnswer(text, &QuorinSDKUserAccount::getBindTransferCodeSuccess);
}

void QuorinSDKCallback::getBindTransferCodeFail(const std::string& text) {
    queueAccountAnswer(text, &QuorinSDKUserAccount::getBindTransferCodeFail);
}

void QuorinSDKCallback::generateTransferCodeSuccess(const std::string& text) {
    // The slot stays set after the call, so a later answer reaches the same handler unless someone
    // replaces it.
    queueAccountAnswer(text, &QuorinSDKUserAccount::generateTransferCodeSuccess);
}

void QuorinSDKCallback::generateTransferCodeFail(const std::string& text) {
    queueAccountAnswer(text, &QuorinSDKUserAccount::generateTransferCodeFail);
}

void QuorinSDKCallback::bindTransferCodeSuccess(const std::string& text) {
    queueAccountAnswer(text, &QuorinSDKUserAccount::bindTransferCodeSuccess);
}

void QuorinSDKCallback::bindTransferCodeFail(const std::string& text) {
    queueAccountAnswer(text, &QuorinSDKUserAccount::bindTransferCodeFail);
}

// Remote configuration and sharing.

void QuorinSDKCallback::onlineConfigComplete(const std::string& text) {
    // Handled on the calling thread without the queue, so fetchComplete has run by the time this
    // method returns.
    engine::log::info("debug " + text);
    toSdk(parse<OnlineConfigResult>(text), &QuorinSDK::fetchComplete);
}

// Success carries nothing the component needs, so the text is neither captured nor logged; the
// component is still looked up only when the task runs.
void QuorinSDKCallback::shareFacebookAsyncSuccess(const std::string& /*text*/) {
    queue([] {
        if (QuorinSDK* sdk = QuorinSDK::instance.get()) sdk->shareFacebookAsyncSuccess();
    });
}

void QuorinSDKCallback::shareFacebookAsyncFail(const std::string& text) {
    // Parsing happens inside the task, and the component receives none when the text gives no
    // State.
    queue([text] { toSdk(parse<State>(text), &QuorinSDK::shareFacebookAsyncFail); });
}

// Pairs callback names with methods so that a callback can be found by its text name. A new
// callback needs an entry here as well as its declaration, and the quoted name has to be the one
// the sender uses, since the compiler cannot check it.
const std::vector<engine::NamedOperation>& QuorinSDKCallback::operationTable() const {
    using C = QuorinSDKCallback;
    using engine::operationEntry;
    // Built once, at the first call, and shared by all components of this class: entries are made
    // from member pointers, not from an object. operationEntry takes methods with a text parameter
    // as well as those without one, such as onWebAdLoaded.
    static const std::vector<engine::NamedOperation> table{
        operationEntry("sdkInitSuccess", &C::sdkInitSuccess),
        operationEntry("setAttributionInfo", &C::setAttributionInfo),
        operationEntry("onShowPrivacyOptionsForm", &C::onShowPrivacyOptionsForm),
        operationEntry("onWebAdLoaded", &C::onWebAdLoaded),
        operationEntry("onWebAdLoadFailed", &C::onWebAdLoadFailed),
        operationEntry("onWebAdClose", &C::onWebAdClose),
        operationEntry("onWebAdPlayStart", &C::onWebAdPlayStart),
        operationEntry("onWebAdPlayFailed", &C::onWebAdPlayFailed),
        operationEntry("onWebAdReward", &C::onWebAdReward),
        operationEntry("onAdActive", &C::onAdActive),
        operationEntry("onAdImpress", &C::onAdImpress),
        operationEntry("onAdClick", &C::onAdClick),
        operationEntry("onAdLoaded", &C::onAdLoaded),
        operationEntry("onAdLoadFailed", &C::onAdLoadFailed),
        operationEntry("onAppOpenAdTimeout", &C::onAppOpenAdTimeout),
        operationEntry("onAppOpenAdShow", &C::onAppOpenAdShow),
        operationEntry("onAppOpenAdClose", &C::onAppOpenAdClose),
        operationEntry("onAppOpenAdClick", &C::onAppOpenAdClick),
        operationEntry("onAppOpenAdPlayFail", &C::onAppOpenAdPlayFail),
        operationEntry("onAppOpenAdLoaded", &C::onAppOpenAdLoaded),
        operationEntry("onAppOpenAdLoadFailed", &C::onAppOpenAdLoadFailed),
        operationEntry("onInterstitialAdShow", &C::onInterstitialAdShow),
        operationEntry("onInterstitialAdClose", &C::onInterstitialAdClose),
        operationEntry("onInterstitialAdClick", &C::onInterstitialAdClick),
        operationEntry("onInterstitialAdLoaded", &C::onInterstitialAdLoaded),
        operationEntry("onInterstitialAdLoadFailed", &C::onInterstitialAdLoadFailed),
        operationEntry("onInterstitialAdPlayFail", &C::onInterstitialAdPlayFail),
        operationEntry("onRewardedVideoAdPlayStart", &C::onRewardedVideoAdPlayStart),
        operationEntry("onRewardedVideoAdPlayFail", &C::onRewardedVideoAdPlayFail),
        operationEntry("onRewardedVideoAdPlayClosed", &C::onRewardedVideoAdPlayClosed),
        operationEntry("onRewardedVideoAdPlayClicked", &C::onRewardedVideoAdPlayClicked),
        operationEntry("onRewardedVideoAdLoaded", &C::onRewardedVideoAdLoaded),
        operationEntry("onRewardedVideoAdLoadFailed", &C::onRewardedVideoAdLoadFailed),
        operationEntry("onReward", &C::onReward),
        operationEntry("onSignOutSuccess", &C::onSignOutSuccess),
        operationEntry("onSignOutFailed", &C::onSignOutFailed),
        operationEntry("autoLoginSuccess", &C::autoLoginSuccess),
        operationEntry("autoLoginFail", &C::autoLoginFail),
        operationEntry("checkLoginSuccess", &C::checkLoginSuccess),
        operationEntry("checkLoginFail", &C::checkLoginFail),
        operationEntry("loginWithTypeAsyncSuccess", &C::loginWithTypeAsyncSuccess),
        operationEntry("loginWithTypeAsyncFail", &C::loginWithTypeAsyncFail),
        operationEntry("bindWithTypeAsyncSuccess", &C::bindWithTypeAsyncSuccess),
        operationEntry("bindWithTypeAsyncFail", &C::bindWithTypeAsyncFail),
        operationEntry("unbindWithTypeAsyncSuccess", &C::unbindWithTypeAsyncSuccess),
        operationEntry("unbindWithTypeAsyncFail", &C::unbindWithTypeAsyncFail),
        operationEntry("getUserInfoAsyncSuccess", &C::getUserInfoAsyncSuccess),
        operationEntry("getUserInfoAsyncFail", &C::getUserInfoAsyncFail),
        operationEntry("getBindTransferCodeSuccess", &C::getBindTransferCodeSuccess),
        operationEntry("getBindTransferCodeFail", &C::getBindTransferCodeFail),
        operationEntry("generateTransferCodeSuccess", &C::generateTransferCodeSuccess),
        operationEntry("generateTransferCodeFail", &C::generateTransferCodeFail),
        operationEntry("bindTransferCodeSuccess", &C::bindTransferCodeSuccess),
        operationEntry("bindTransferCodeFail", &C::bindTransferCodeFail),
        operationEntry("onlineConfigComplete", &C::onlineConfigComplete),
        operationEntry("shareFacebookAsyncSuccess", &C::shareFacebookAsyncSuccess),
        operationEntry("shareFacebookAsyncFail", &C::shareFacebookAsyncFail),
    };
    // The reference stays valid after the call because the table is static.
    return table;
}

} // namespace QuorinSDKNS
