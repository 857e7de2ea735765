// Whole roads through Java: a request reaches the Java double, which answers from its own thread through
// the player class; the answer is delivered at the next frame and handled by the receiver.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "AnswersFixture.h"
#include "RecordingListeners.h"

namespace answerstest {
namespace {

using namespace QuorinSDKNS;
using testing::ElementsAre;

class RoadTest : public AnswersFixture {
protected:
    std::vector<std::string> seen;
};

TEST_F(RoadTest, ALoginAnswerFromAJavaThreadReachesItsHandlerAtTheDispatchersNextUpdate) {
    addReceiver();
    scriptAnswer(
        "loginWithTypeAsync", "loginWithTypeAsyncSuccess",
        R"({"gameAccountId":9007199254740993,"saveGameId":"s-1","saveId":2,"loginType":"GOOGLE_PLAY","sessionToken":"tok","isNew":true})");
    std::thread::id handlerThread;
    QuorinSDKUserAccount::instance()->loginWithTypeAsync(
        LOGIN_TYPE_HELPER::GetLoginTypeWithSyste(),
        [&](const std::optional<LoginResult>& r) {
            handlerThread = std::this_thread::get_id();
            ASSERT_TRUE(r);
            seen.push_back(std::to_string(r->gameAccountId) + " " + r->saveGameId + " " + r->sessionToken +
                           (r->isNew ? " new" : " old"));
        },
        [&](const std::optional<State>&) { seen.push_back("fail"); });

    EXPECT_EQ(javaCalls(), (std::vector<Call>{{"loginWithTypeAsync", {string("GOOGLE_PLAY")}}}));
    EXPECT_TRUE(seen.empty()); // never inside the request
    frame();
    EXPECT_THAT(seen, ElementsAre("9007199254740993 s-1 tok new"));
    EXPECT_EQ(handlerThread, std::this_thread::get_id());
}

TEST_F(RoadTest, TheSdkStartsFromItsConfigurationAndItsInitAnswerComesBackThroughJava) {
    scriptAnswer("init", "sdkInitSuccess", R"({"isSuccess":true,"msg":"ready"})");
    auto& sdk = addSdk(Text("appKey=abc"));
    sdk.setInitSuccessDelegate([&](const std::optional<InitSuccessResult>& r) { seen.push_back(r->msg); });
    frame(); // start-up: the receiver is bound, Java init is called and answers from its thread
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(javaCalls(), (std::vector<Call>{
                               {"setActivity",
                                {Arg{"java.lang.Object", "com.quellhaven.tests.FakeActivity:main-activity"}}},
                               {"init", {string("appKey=abc")}}}));
    frame();
    EXPECT_THAT(seen, ElementsAre("ready"));
    EXPECT_TRUE(log.contains(R"(QuorinSDKCallback sdkInitSuccess {"isSuccess":true,"msg":"ready"})"));
}

TEST_F(RoadTest, ADirectAdEventOvertakesAQueuedAnswerThatArrivedBeforeIt) {
    addReceiver();
    scriptAnswer("checkLoginAsync", "checkLoginSuccess", R"({"gameId":"g-9"})");
    scriptAnswer("showReward", "onRewardedVideoAdPlayStart", R"({"unitId":"reward-unit"})");
    struct Rewarded : RecordingListener {
        explicit Rewarded(std::vector<std::string>& seen) : seen(seen) {}
        void onRewardedVideoAdPlayStart(const std::string& u, const CallbackInfo&) override {
            seen.push_back("reward start " + u);
        }
        std::vector<std::string>& seen;
    };
    QuorinSDKAd::instance()->SetQuorinSDKRewardedVideoListener(std::make_shared<Rewarded>(seen));
    QuorinSDKUserAccount::instance()->checkLoginAsync(
        [&](const std::optional<CheckLoginResult>& r) { seen.push_back("check login " + r->gameId); },
        nullptr);
    QuorinSDKAd::instance()->ShowReward(Text("chest"));
    frame();
    EXPECT_THAT(seen, ElementsAre("reward start reward-unit", "check login g-9"));
}

} // namespace
} // namespace answerstest
