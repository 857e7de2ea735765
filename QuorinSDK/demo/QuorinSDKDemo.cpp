/*
 * Hooks two handlers into the SDK when the component starts, then asks for the remote
 * configuration; from there on the answers drive the code. An attribution answer is logged and
 * ends there. An init answer starts a chain: log it, check the login and, if the check fails, log
 * in automatically. The file-local helpers do this work without needing the component, so the
 * virtual members and the handlers' fallback paths share them. The nested reward listener stands
 * apart and turns ad events into fixed log lines.
 */
#include "QuorinSDK/demo/QuorinSDKDemo.h"

#include "QuorinSDK/QuorinSDK.h"
#include "QuorinSDK/QuorinSDKUserAccount.h"
#include "QuorinSDK/bean/AutoLoginResult.h"
#include "QuorinSDK/bean/CheckLoginResult.h"
#include "QuorinSDK/bean/OnlineConfigResult.h"
#include "QuorinSDK/bean/State.h"
#include "platform/engine/JsonRecord.h"
#include "platform/engine/Log.h"

namespace QuorinSDKNS {
namespace {

void write(const std::string& text) {
    engine::log::info(text);
}

void logAttribution(const std::optional<AttributionInfo>& info) {
    if (info) write("get Attribution  " + info->ToJson());
}

void autoLogin() {
    QuorinSDKUserAccount::instance()->autoLoginAsync(
        false,
        [](const std::optional<AutoLoginResult>& r) {
            write("autologin success " + engine::writeJsonRecord(r));
        },
        [](const std::optional<State>& s) { write("autologin fail " + engine::writeJsonRecord(s)); });
}

// An init answer without a result still goes on to the login check; only the JSON part of the log
// line stays empty.
void checkLogin(const std::optional<InitSuccessResult>& result) {
    write("sdk init success  " + (result ? result->ToJson() : std::string()) + " and test auto login");
    QuorinSDKUserAccount::instance()->checkLoginAsync(
        [](const std::optional<CheckLoginResult>& r) {
            write("check login success " + engine::writeJsonRecord(r));
        },
        [](const std::optional<State>& s) {
            write("check login fail " + engine::writeJsonRecord(s));
            // Reached only when the check fails. The automatic login logs its outcome and starts
            // nothing further, so one init answer leads to at most one attempt.
            autoLogin();
        });
}

} // namespace

// The parameter hides the member of the same name: demo(&demo) fills the member handle from the
// address of the argument.
QuorinSDKDemo::DemoRewardListener::DemoRewardListener(QuorinSDKDemo& demo) : demo(&demo) {}

void QuorinSDKDemo::DemoRewardListener::say(const std::string& text) const {
    if (const QuorinSDKDemo* sample = demo.get())
        sample->log(text);
    else
        write(text);
}

// The listener methods leave their parameters unnamed because each logs a fixed text; unit ids and
// error codes do not reach the log.
void QuorinSDKDemo::DemoRewardListener::onRewardedVideoAdPlayStart(const std::string&, const CallbackInfo&) {
    say("reward video start");
}

void QuorinSDKDemo::DemoRewardListener::onRewardedVideoAdPlayFail(const std::string&, const std::string&,
                                                                  const std::string&) {
    say("reward video play fail");
}

void QuorinSDKDemo::DemoRewardListener::onRewardedVideoAdPlayClosed(const std::string&, const CallbackInfo&) {
    say("reward video close");
}

void QuorinSDKDemo::DemoRewardListener::onRewardedVideoAdPlayClicked(const std::string&,
                                                                     const CallbackInfo&) {
    say("reward video click");
}

void QuorinSDKDemo::DemoRewardListener::onRewardedVideoAdLoaded(const std::string&, const CallbackInfo&) {
    say("reward video loaded");
}

void QuorinSDKDemo::DemoRewardListener::onRewardedVideoAdLoadFailed(const std::string&, std::int32_t,
                                                                    const std::string&) {
    say("reward video load failed");
}

void QuorinSDKDemo::DemoRewardListener::onReward(const std::string&, const CallbackInfo&) {
    say("give reward in onReward");
}

void QuorinSDKDemo::registerComponent(engine::ComponentRegistry& registry) {
    registry.add<QuorinSDKDemo>(std::string(TypeName));
}

void QuorinSDKDemo::log(const std::string& text) const {
    write(text);
}

void QuorinSDKDemo::AttationInfoCallback(const std::optional<AttributionInfo>& info) const {
    logAttribution(info);
}

void QuorinSDKDemo::InitCallback(const std::optional<InitSuccessResult>& result) const {
    checkLogin(result);
}

void QuorinSDKDemo::onStart() {
    QuorinSDK* sdk = QuorinSDK::instance.get();
    // Without an SDK object nothing is registered and no configuration is requested; onStart does
    // not try again later.
    if (!sdk) return;
    const engine::Handle<QuorinSDKDemo> self(this);
    sdk->SetAttributionInfoListener([self](const std::optional<AttributionInfo>& info) {
        // The handle is resolved when the answer arrives, not at registration. While the sample
        // lives, the virtual call lets an override decide what happens.
        if (const QuorinSDKDemo* sample = self.get())
            sample->AttationInfoCallback(info);
        else
            logAttribution(info);
    });
    sdk->setInitSuccessDelegate([self](const std::optional<InitSuccessResult>& result) {
        if (const QuorinSDKDemo* sample = self.get())
            sample->InitCallback(result);
        else
            checkLogin(result);
    });
    sdk->getRemoteConfigAsync([](const std::optional<OnlineConfigResult>& r) {
        write("get online config complete " + engine::writeJsonRecord(r));
    });
}

} // namespace QuorinSDKNS
