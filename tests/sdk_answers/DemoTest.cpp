#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "AnswersFixture.h"
#include "QuorinSDK/demo/QuorinSDKDemo.h"

namespace answerstest {
namespace {

using namespace QuorinSDKNS;
using testing::ElementsAre;

class DemoTest : public AnswersFixture {
protected:
    // The SDK component, started and given its init answer when `initialised`.
    QuorinSDK& startSdk(bool initialised) {
        auto& sdk = addSdk(Text("appKey=abc"));
        frame();
        if (initialised) {
            deliver("sdkInitSuccess", Text(R"({"isSuccess":true,"msg":"ok"})"));
            frame();
        }
        javaBridge.callStatic("reset", {});
        log.clear();
        return sdk;
    }

    QuorinSDKDemo& addDemo() { return engine::SceneObject::create("Demo")->addComponent<QuorinSDKDemo>(); }
};

TEST_F(DemoTest, WithTheSdkInitialisedItLogsAtOnceAndChecksTheLogin) {
    startSdk(true);
    deliver("onlineConfigComplete", Text(R"({"isSuccess":false})"));
    log.clear();
    addDemo();
    frame();
    EXPECT_THAT(infoLines(),
                ElementsAre(R"(sdk init success  {"isSuccess":true,"msg":"ok"} and test auto login)",
                            R"(get online config complete {"isSuccess":false,"data":[]})"));
    EXPECT_EQ(javaCalls(), (std::vector<Call>{{"checkLoginAsync", {}}}));

    deliver("checkLoginSuccess", Text(R"({"gameId":"g","gameAccountId":5})"));
    frame();
    EXPECT_EQ(
        infoLines().back(),
        R"(check login success {"gameId":"g","gameAccountId":5,"saveGameId":"","saveId":0,"loginType":""})");
}

TEST_F(DemoTest, AFailedLoginCheckLeadsToOneAutomaticLogin) {
    startSdk(false);
    addDemo();
    frame();
    EXPECT_TRUE(javaCalls().empty()); // waits for the init answer
    deliver("sdkInitSuccess", Text(R"({"isSuccess":true,"msg":"ok"})"));
    frame();
    deliver("checkLoginFail", Text(R"({"code":404,"msg":"no account"})"));
    frame();
    EXPECT_EQ(javaCalls(),
              (std::vector<Call>{{"checkLoginAsync", {}}, {"autoLoginAsync", {Arg{"boolean", "false"}}}}));
    deliver("autoLoginFail", Text(R"({"code":500,"msg":"offline"})"));
    deliver("autoLoginSuccess", Text(R"({"gameId":"g","isNew":true})"));
    frame();
    const auto lines = infoLines();
    EXPECT_THAT(
        std::vector<std::string>(lines.end() - 3, lines.end()),
        ElementsAre(
            R"(check login fail {"code":404,"msg":"no account"})",
            R"(autologin fail {"code":500,"msg":"offline"})",
            R"(autologin success {"gameId":"g","gameAccountId":0,"saveGameId":"","saveId":0,"loginType":"","isNew":true})"));
    EXPECT_EQ(javaCalls().size(), 2u);
}

TEST_F(DemoTest, TheRemoteConfigurationIsLoggedWhenItArrives) {
    startSdk(false);
    addDemo();
    frame();
    EXPECT_TRUE(infoLines().empty());
    deliver("onlineConfigComplete", Text(R"({"isSuccess":true,"data":[{"key":"k","value":"v"}]})"));
    EXPECT_THAT(
        infoLines(),
        ElementsAre(R"(debug {"isSuccess":true,"data":[{"key":"k","value":"v"}]})",
                    R"(get online config complete {"isSuccess":true,"data":[{"key":"k","value":"v"}]})"));
}

TEST_F(DemoTest, AttributionIsLoggedOnlyForAReport) {
    startSdk(false);
    auto& demo = addDemo();
    demo.AttationInfoCallback(std::nullopt);
    EXPECT_TRUE(infoLines().empty());
    AttributionInfo info;
    info.network = "organic";
    demo.AttationInfoCallback(info);
    EXPECT_THAT(
        infoLines(),
        ElementsAre(
            R"(get Attribution  {"attrid":"","network":"organic","campaign":"","adgroup":"","creative":""})"));
}

// A game's copy of the sample with its two handlers changed.
class EditedDemo : public QuorinSDKDemo {
public:
    void AttationInfoCallback(const std::optional<AttributionInfo>& info) const override {
        log("edited attribution " + (info ? info->network : std::string("none")));
    }
    void InitCallback(const std::optional<InitSuccessResult>& result) const override {
        log("edited init " + (result ? result->msg : std::string("none")));
    }
};

TEST_F(DemoTest, TheSampleRegistersItsOwnMembers) {
    startSdk(true);
    engine::SceneObject::create("Demo")->addComponent<EditedDemo>();
    frame();
    deliver("setAttributionInfo", Text(R"({"network":"organic"})"));
    frame();
    EXPECT_THAT(infoLines(), testing::IsSupersetOf({"edited init ok", "edited attribution organic"}));
    EXPECT_TRUE(javaCalls().empty()); // the edited init handler checks no login
}

TEST_F(DemoTest, WithoutAnSdkComponentTheSampleDoesNothing) {
    addDemo();
    frame();
    EXPECT_TRUE(log.texts().empty());
    EXPECT_TRUE(javaCalls().empty());
}

TEST_F(DemoTest, TheRewardListenerLogsOneFixedLinePerEvent) {
    addReceiver();
    auto& demo = addDemo();
    QuorinSDKAd::instance()->SetQuorinSDKRewardedVideoListener(
        std::make_shared<QuorinSDKDemo::DemoRewardListener>(demo));
    const std::vector<std::pair<const char*, const char*>> events{
        {"onRewardedVideoAdPlayStart", "reward video start"},
        {"onRewardedVideoAdPlayFail", "reward video play fail"},
        {"onRewardedVideoAdPlayClosed", "reward video close"},
        {"onRewardedVideoAdPlayClicked", "reward video click"},
        {"onRewardedVideoAdLoaded", "reward video loaded"},
        {"onRewardedVideoAdLoadFailed", "reward video load failed"},
        {"onReward", "give reward in onReward"},
    };
    for (const auto& [callback, line] : events) {
        SCOPED_TRACE(callback);
        log.clear();
        deliver(callback, Text(R"({"unitId":"u"})"));
        EXPECT_THAT(infoLines(),
                    ElementsAre("QuorinSDKCallback " + std::string(callback) + R"( {"unitId":"u"})", line));
    }
}

} // namespace
} // namespace answerstest
