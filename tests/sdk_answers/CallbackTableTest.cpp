#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "AnswersFixture.h"
#include "platform/engine/Destroy.h"
#include "platform/engine/Error.h"

namespace answerstest {
namespace {

using namespace QuorinSDKNS;

struct Route {
    const char* callback;
    bool queued;
};

// Every native callback of the receiver and how it is delivered.
const std::vector<Route>& routes() {
    static const std::vector<Route> table{
        {"onWebAdLoaded", false},
        {"onWebAdLoadFailed", false},
        {"onWebAdClose", false},
        {"onWebAdPlayStart", false},
        {"onWebAdPlayFailed", false},
        {"onWebAdReward", false},
        {"onAdActive", false},
        {"onAdImpress", false},
        {"onAdClick", false},
        {"onAdLoaded", false},
        {"onAdLoadFailed", false},
        {"onAppOpenAdTimeout", false},
        {"onAppOpenAdShow", false},
        {"onAppOpenAdClose", false},
        {"onAppOpenAdClick", false},
        {"onAppOpenAdPlayFail", false},
        {"onAppOpenAdLoaded", false},
        {"onAppOpenAdLoadFailed", false},
        {"onInterstitialAdShow", false},
        {"onInterstitialAdClose", false},
        {"onInterstitialAdClick", false},
        {"onInterstitialAdLoaded", false},
        {"onInterstitialAdLoadFailed", false},
        {"onInterstitialAdPlayFail", false},
        {"onRewardedVideoAdPlayStart", false},
        {"onRewardedVideoAdPlayFail", false},
        {"onRewardedVideoAdPlayClosed", false},
        {"onRewardedVideoAdPlayClicked", false},
        {"onRewardedVideoAdLoaded", false},
        {"onRewardedVideoAdLoadFailed", false},
        {"onReward", false},
        {"onlineConfigComplete", false},
        {"sdkInitSuccess", true},
        {"setAttributionInfo", true},
        {"onShowPrivacyOptionsForm", true},
        {"onSignOutSuccess", true},
        {"onSignOutFailed", true},
        {"autoLoginSuccess", true},
        {"autoLoginFail", true},
        {"checkLoginSuccess", true},
        {"checkLoginFail", true},
        {"loginWithTypeAsyncSuccess", true},
        {"loginWithTypeAsyncFail", true},
        {"bindWithTypeAsyncSuccess", true},
        {"bindWithTypeAsyncFail", true},
        {"unbindWithTypeAsyncSuccess", true},
        {"unbindWithTypeAsyncFail", true},
        {"getUserInfoAsyncSuccess", true},
        {"getUserInfoAsyncFail", true},
        {"getBindTransferCodeSuccess", true},
        {"getBindTransferCodeFail", true},
        {"generateTransferCodeSuccess", true},
        {"generateTransferCodeFail", true},
        {"bindTransferCodeSuccess", true},
        {"bindTransferCodeFail", true},
        {"shareFacebookAsyncSuccess", true},
        {"shareFacebookAsyncFail", true},
    };
    return table;
}

class CallbackTableTest : public AnswersFixture {
protected:
    CallbackTableTest() { addReceiver(); }
};

// Without a dispatcher a queued callback fails on arrival with the dispatcher's error, while a direct one
// is taken by the receiver and handled inside its delivery.
TEST_F(CallbackTableTest, All57CallbacksAreRegisteredDirectOrQueued) {
    std::set<std::string> names;
    for (const Route& route : routes())
        names.insert(route.callback);
    ASSERT_EQ(names.size(), 57u);
    engine::destroyImmediate(*engine.scenes().findObject("Dispatcher"));

    for (const Route& route : routes()) {
        SCOPED_TRACE(route.callback);
        log.clear();
        if (route.queued) {
            EXPECT_THROW(engine::deliverMessage("NativeInternalObject", route.callback, Text("")),
                         engine::Error);
            EXPECT_TRUE(log.texts().empty()); // nothing is logged on arrival
        } else {
            EXPECT_EQ(engine::deliverMessage("NativeInternalObject", route.callback, Text("")), 1);
            ASSERT_EQ(infoLines().size(), 1u); // its log line, inside the delivery
        }
    }
    EXPECT_EQ(engine::deliverMessage("NativeInternalObject", "onNoSuchCallback", Text("")), 0);
}

// Each account answer reaches the slot of its own operation, and no other.
TEST_F(CallbackTableTest, EveryAccountAnswerReachesItsOwnSlot) {
    std::vector<std::string> seen;
    auto& account = *QuorinSDKUserAccount::instance();
    auto record = [&seen](auto& slot, const char* name) {
        slot = [&seen, name](const auto&) { seen.push_back(name); };
    };
    record(account.signOutSuccess, "signOutSuccess");
    record(account.signOutFailed, "signOutFailed");
    record(account.autoLoginAsyncSuccess, "autoLoginAsyncSuccess");
    record(account.autoLoginAsyncFail, "autoLoginAsyncFail");
    record(account.checkLoginAsyncSuccess, "checkLoginAsyncSuccess");
    record(account.checkLoginAsyncFail, "checkLoginAsyncFail");
    record(account.loginWithTypeAsyncSuccess, "loginWithTypeAsyncSuccess");
    record(account.loginWithTypeAsyncFail, "loginWithTypeAsyncFail");
    record(account.bindWithTypeAsyncSuccess, "bindWithTypeAsyncSuccess");
    record(account.bindWithTypeAsyncFail, "bindWithTypeAsyncFail");
    record(account.unbindWithTypeAsyncSuccess, "unbindWithTypeAsyncSuccess");
    record(account.unbindWithTypeAsyncFail, "unbindWithTypeAsyncFail");
    record(account.getUserInfoAsyncSuccess, "getUserInfoAsyncSuccess");
    record(account.getUserInfoAsyncFail, "getUserInfoAsyncFail");
    record(account.getBindTransferCodeSuccess, "getBindTransferCodeSuccess");
    record(account.getBindTransferCodeFail, "getBindTransferCodeFail");
    record(account.generateTransferCodeSuccess, "generateTransferCodeSuccess");
    record(account.generateTransferCodeFail, "generateTransferCodeFail");
    record(account.bindTransferCodeSuccess, "bindTransferCodeSuccess");
    record(account.bindTransferCodeFail, "bindTransferCodeFail");

    const std::vector<std::pair<const char*, const char*>> answers{
        {"onSignOutSuccess", "signOutSuccess"},
        {"onSignOutFailed", "signOutFailed"},
        {"autoLoginSuccess", "autoLoginAsyncSuccess"},
        {"autoLoginFail", "autoLoginAsyncFail"},
        {"checkLoginSuccess", "checkLoginAsyncSuccess"},
        {"checkLoginFail", "checkLoginAsyncFail"},
        {"loginWithTypeAsyncSuccess", "loginWithTypeAsyncSuccess"},
        {"loginWithTypeAsyncFail", "loginWithTypeAsyncFail"},
        {"bindWithTypeAsyncSuccess", "bindWithTypeAsyncSuccess"},
        {"bindWithTypeAsyncFail", "bindWithTypeAsyncFail"},
        {"unbindWithTypeAsyncSuccess", "unbindWithTypeAsyncSuccess"},
        {"unbindWithTypeAsyncFail", "unbindWithTypeAsyncFail"},
        {"getUserInfoAsyncSuccess", "getUserInfoAsyncSuccess"},
        {"getUserInfoAsyncFail", "getUserInfoAsyncFail"},
        {"getBindTransferCodeSuccess", "getBindTransferCodeSuccess"},
        {"getBindTransferCodeFail", "getBindTransferCodeFail"},
        {"generateTransferCodeSuccess", "generateTransferCodeSuccess"},
        {"generateTransferCodeFail", "generateTransferCodeFail"},
        {"bindTransferCodeSuccess", "bindTransferCodeSuccess"},
        {"bindTransferCodeFail", "bindTransferCodeFail"},
    };
    for (const auto& [callback, slot] : answers) {
        SCOPED_TRACE(callback);
        seen.clear();
        deliver(callback, Text("{}"));
        frame();
        EXPECT_EQ(seen, std::vector<std::string>{slot});
    }
}

} // namespace
} // namespace answerstest
