/*
 * Checks which Java calls the Android bridge makes and how it turns the answers into C++ values. A
 * test scripts answers or failures by Java method name, calls the bridge, and compares the
 * returned value or the Java side's record of calls, where each argument is held as a type and a
 * text. A table covers the plain forwarding, one row per test, and the tests after it cover
 * conversions, malformed answers, Java errors and changes of the activity. The last two tests look
 * at the factory's shared instance and use no fixture.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "QuorinSDK/bridge/QuorinSDKBridgeAndroid.h"
#include "QuorinSDK/bridge/QuorinSDKBridgeFactory.h"
#include "platform/engine/JsonReader.h"
#include "platform/java/JavaClass.h"
#include "platform/java/JavaError.h"
#include "tests/java/JavaCallLog.h"

namespace {

using namespace QuorinSDKNS;
using Text = std::optional<std::string>;

using javacalls::Arg;
using javacalls::Call;
using javacalls::string;

// The Java side keeps its scripts and its record in static state, so tests depend on the
// constructor to start from a known point. The fixture reaches the same Java class as the bridge,
// through the bridge's own class name constant.
class BridgeTest : public testing::Test {
protected:
    // Both members are built before this body runs, so the reset comes after the bridge exists.
    // Every test then starts with an activity named main-activity, which is the one activityArg
    // describes.
    BridgeTest() : javaBridge(std::string(QuorinSDKBridgeAndroid::javaBridgeClass)) {
        javaBridge.callStatic("reset", {});
        installActivity("main-activity");
    }

    // An empty optional stands for having no activity at all.
    static void installActivity(Text name) {
        java::JavaClass("com.quellhaven.tests.FakeActivity").callStatic("install", {name});
    }

    // An empty optional scripts a Java null, which several bridge methods treat differently from
    // an empty string.
    void scriptResult(const char* method, Text result) const {
        javaBridge.callStatic("scriptResult", {Text(method), std::move(result)});
    }
    // Makes the named method throw an IllegalStateException with this message, until the test ends
    // or the script changes.
    void scriptFailure(const char* method, const char* message) const {
        javaBridge.callStatic("scriptFailure", {Text(method), Text(message)});
    }

    // The list holds the calls made by the bridge in their order. The fixture's own reset and
    // script calls do not appear in it.
    std::vector<Call> calls() const { return javacalls::recordedCalls(javaBridge); }

    java::JavaClass javaBridge;
    QuorinSDKBridgeAndroid bridge;
};

// One row of the table. The name becomes part of the test's name, so it has to be unique and made
// of letters, digits and underscores.
struct OperationCase {
    const char* name;
    std::function<void(QuorinSDKBridge&)> call;
    std::vector<Call> expected;
    // Answers set before the call. Most rows need none, because an unscripted method answers null
    // or false, and the methods they call accept that.
    std::vector<std::pair<const char*, const char*>> script = {};
};

class BridgeOperation : public BridgeTest, public testing::WithParamInterface<OperationCase> {};

// The match covers order and number as well as content, so an extra Java call fails the row just
// as a missing one does.
TEST_P(BridgeOperation, MakesExactlyTheseJavaCalls) {
    // Has to come before the bridge call, as the answer is taken while that call runs.
    for (const auto& [method, result] : GetParam().script)
        scriptResult(method, result);
    GetParam().call(bridge);
    EXPECT_THAT(calls(), testing::ElementsAreArray(GetParam().expected));
}

// The type is the declared parameter type, Object, while the text gives the real class and the
// name of the activity.
const Arg activityArg{"java.lang.Object", "com.quellhaven.tests.FakeActivity:main-activity"};

// Only GetLoadingStatusSummary and getGameAccountId carry a script, since both throw on the null
// an unscripted method returns. Login types travel as their names, and a value without a name as
// its number, so 9 becomes the text "9". A banner position travels as an int, with SAFE_BOTTOM as
// 3. Byte arrays are recorded as two hex digits per byte, so 0x00, 0xab, 0xff reads 00abff.
INSTANTIATE_TEST_SUITE_P(
    Table, BridgeOperation,
    testing::Values(
        OperationCase{"initWithConfig",
                      [](QuorinSDKBridge& b) { b.initWithConfig("{cfg}"); },
                      {{"setActivity", {activityArg}}, {"init", {string("{cfg}")}}}},
        OperationCase{"initWithConfigTwiceWithEmptyText",
                      [](QuorinSDKBridge& b) {
                          // Empty and missing text have to stay apart: the first arrives in Java
                          // as an empty string, the second as null. The second init also passes
                          // the activity again.
                          b.initWithConfig("");
                          b.initWithConfig(std::nullopt);
                      },
                      {{"setActivity", {activityArg}},
                       {"init", {string("")}},
                       {"setActivity", {activityArg}},
                       {"init", {string(std::nullopt)}}}},
        OperationCase{"onResume", [](QuorinSDKBridge& b) { b.onResume(); }, {{"onResume", {}}}},
        OperationCase{"onPause", [](QuorinSDKBridge& b) { b.onPause(); }, {{"onPause", {}}}},
        OperationCase{"Log",
                      [](QuorinSDKBridge& b) { b.Log("CLIENT_INTO_GAME", nullptr); },
                      {{"log", {string(R"({"eventName":"CLIENT_INTO_GAME","params":null})")}}}},
        OperationCase{"logThirdLevel",
                      [](QuorinSDKBridge& b) { b.logThirdLevel(-3); },
                      {{"logThirdLevel", {{"int", "-3"}}}}},
        OperationCase{"logThirdEvent",
                      [](QuorinSDKBridge& b) { b.logThirdEvent(std::nullopt, nullptr); },
                      {{"logThirdEvent", {string(R"({"eventName":null,"params":null})")}}}},
        OperationCase{"logThirdEventWithCustomEvent",
                      [](QuorinSDKBridge& b) {
                          CustomEvent event;
                          event.eventName = "lvl";
                          // An event with only a name is written without a params member, whereas
                          // Log with a null map writes "params":null. A null event, in the next
                          // row, makes no Java call.
                          b.logThirdEventWithCustomEvent(&event);
                      },
                      {{"logThirdEventWithCustomEvent", {string(R"({"eventName":"lvl"})")}}}},
        OperationCase{"logThirdEventWithNoEvent",
                      [](QuorinSDKBridge& b) { b.logThirdEventWithCustomEvent(nullptr); },
                      {}},
        OperationCase{
            "GetStaticInfo", [](QuorinSDKBridge& b) { b.GetStaticInfo(); }, {{"getStaticInfo", {}}}},
        OperationCase{
            "GetUMPParameters", [](QuorinSDKBridge& b) { b.GetUMPParameters(); }, {{"getUMPParameters", {}}}},
        OperationCase{"IsPrivacyOptionsRequired",
                      [](QuorinSDKBridge& b) { b.IsPrivacyOptionsRequired(); },
                      {{"isPrivacyOptionsRequired", {}}}},
        OperationCase{"ShowPrivacyOptionsForm",
                      [](QuorinSDKBridge& b) { b.ShowPrivacyOptionsForm(); },
                      {{"showPrivacyOptionsForm", {}}}},
        OperationCase{"SetDebugGeography",
                      [](QuorinSDKBridge& b) { b.SetDebugGeography(2); },
                      {{"setDebugGeography", {{"int", "2"}}}}},
        OperationCase{
            "SetWebAdListener", [](QuorinSDKBridge& b) { b.SetWebAdListener(); }, {{"setWebAdListener", {}}}},
        OperationCase{"IsWebAdReady", [](QuorinSDKBridge& b) { b.IsWebAdReady(); }, {{"isWebAdReady", {}}}},
        OperationCase{"ShowUrl", [](QuorinSDKBridge& b) { b.ShowUrl(); }, {{"showUrl", {}}}},
        OperationCase{"ShowAppOpenWithTimeout",
                      [](QuorinSDKBridge& b) { b.ShowAppOpenWithTimeout(3.5f); },
                      {{"showAppOpenWithTimeout", {{"float", "3.5"}}}}},
        OperationCase{"HasInterstitial",
                      [](QuorinSDKBridge& b) { b.HasInterstitial("entry"); },
                      {{"hasInterstitial", {string("entry")}}}},
        OperationCase{"ShowInterstitial",
                      [](QuorinSDKBridge& b) { b.ShowInterstitial(std::nullopt); },
                      {{"showInterstitial", {string(std::nullopt)}}}},
        OperationCase{
            "HasReward", [](QuorinSDKBridge& b) { b.HasReward("r"); }, {{"hasReward", {string("r")}}}},
        OperationCase{
            "ShowReward", [](QuorinSDKBridge& b) { b.ShowReward("r"); }, {{"showReward", {string("r")}}}},
        OperationCase{"ShowOrReShowBanner",
                      [](QuorinSDKBridge& b) { b.ShowOrReShowBanner(BannerPos::SAFE_BOTTOM); },
                      {{"showOrReShowBanner", {{"int", "3"}}}}},
        OperationCase{"HideBanner", [](QuorinSDKBridge& b) { b.HideBanner(); }, {{"hideBanner", {}}}},
        OperationCase{"RemoveBanner", [](QuorinSDKBridge& b) { b.RemoveBanner(); }, {{"removeBanner", {}}}},
        OperationCase{"SetBannerBackgroundColor",
                      [](QuorinSDKBridge& b) { b.SetBannerBackgroundColor(0.25f, -1.0f, 2.5f, 0.5f); },
                      {{"setBannerBackgroundColor",
                        {{"float", "0.25"}, {"float", "-1.0"}, {"float", "2.5"}, {"float", "0.5"}}}}},
        OperationCase{"GetLoadingStatusSummary",
                      [](QuorinSDKBridge& b) { b.GetLoadingStatusSummary(); },
                      {{"getLoadingStatusSummary", {}}},
                      {{"getLoadingStatusSummary", "{}"}}},
        OperationCase{"isLogin", [](QuorinSDKBridge& b) { b.isLogin(); }, {{"isLogin", {}}}},
        OperationCase{"getGameAccountId",
                      [](QuorinSDKBridge& b) { b.getGameAccountId(); },
                      {{"getGameAccountId", {}}},
                      {{"getGameAccountId", "1"}}},
        OperationCase{
            "getSessionToken", [](QuorinSDKBridge& b) { b.getSessionToken(); }, {{"getSessionToken", {}}}},
        OperationCase{"Logout", [](QuorinSDKBridge& b) { b.Logout(); }, {{"logout", {}}}},
        OperationCase{"SignOut", [](QuorinSDKBridge& b) { b.SignOut(); }, {{"signOut", {}}}},
        OperationCase{
            "UploadRoleLogin",
            [](QuorinSDKBridge& b) { b.UploadRoleLogin("s1", "Server", std::nullopt, "R"); },
            {{"uploadRoleLogin", {string("s1"), string("Server"), string(std::nullopt), string("R")}}}},
        OperationCase{"autoLoginAsync",
                      [](QuorinSDKBridge& b) { b.autoLoginAsync(true); },
                      {{"autoLoginAsync", {{"boolean", "true"}}}}},
        OperationCase{
            "checkLoginAsync", [](QuorinSDKBridge& b) { b.checkLoginAsync(); }, {{"checkLoginAsync", {}}}},
        OperationCase{"loginWithTypeAsync",
                      [](QuorinSDKBridge& b) { b.loginWithTypeAsync(LOGIN_TYPE::GOOGLE_PLAY); },
                      {{"loginWithTypeAsync", {string("GOOGLE_PLAY")}}}},
        OperationCase{"bindWithTypeAsync",
                      [](QuorinSDKBridge& b) { b.bindWithTypeAsync(LOGIN_TYPE::FACEBOOK); },
                      {{"bindWithTypeAsync", {string("FACEBOOK")}}}},
        OperationCase{"unbindWithTypeAsync",
                      [](QuorinSDKBridge& b) { b.unbindWithTypeAsync(static_cast<LOGIN_TYPE>(9)); },
                      {{"unbindWithTypeAsync", {string("9")}}}},
        OperationCase{
            "getUserInfoAsync", [](QuorinSDKBridge& b) { b.getUserInfoAsync(); }, {{"getUserInfoAsync", {}}}},
        OperationCase{"getBindTransferCode",
                      [](QuorinSDKBridge& b) { b.getBindTransferCode(); },
                      {{"getBindTransferCode", {}}}},
        OperationCase{"generateTransferCode",
                      [](QuorinSDKBridge& b) { b.generateTransferCode(); },
                      {{"generateTransferCode", {}}}},
        OperationCase{"bindTransferCode",
                      [](QuorinSDKBridge& b) { b.bindTransferCode("T-1"); },
                      {{"bindTransferCode", {string("T-1")}}}},
        OperationCase{"shareFacebookAsync",
                      [](QuorinSDKBridge& b) { b.shareFacebookAsync("https://x/?a=1", {0x00, 0xab, 0xff}); },
                      {{"shareFacebookAsync", {string("https://x/?a=1"), {"byte[]", "00abff"}}}}}),
    [](const testing::TestParamInfo<OperationCase>& info) { return info.param.name; });

TEST_F(BridgeTest, EventPayloadWritesTheMapInItsOrder) {
    engine::JsonTextMap params;
    params.set("server_id", "7");
    params.set("role_name", std::nullopt);
    params.set("\xe5\x90\x8d", "say \"hi\"/\t");
    bridge.Log("CLIENT_INTO_GAME", &params);
    bridge.logThirdEvent("CLIENT_INTO_GAME", &params);
    // These are raw strings, so the backslashes in them are part of the expected JSON and not C++
    // escapes.
    const std::string payload =
        R"({"eventName":"CLIENT_INTO_GAME","params":{"server_id":"7","role_name":null,)"
        R"("\u540d":"say \"hi\"/\t"}})";
    EXPECT_THAT(calls(), testing::ElementsAre(Call{"log", {string(payload)}},
                                              Call{"logThirdEvent", {string(payload)}}));
    // The bridge gets a pointer to the caller's map, and writing the payload must not change it.
    EXPECT_EQ(params.size(), 3u);
}

// Scripts are given as text even for methods that return a boolean. getSessionToken and
// hasInterstitial are left unscripted on purpose, to show that they come back as no text and as
// false.
TEST_F(BridgeTest, ResultsComeBackConverted) {
    scriptResult("getUMPParameters", "ump");
    scriptResult("isLogin", "true");
    scriptResult("hasReward", "true");
    EXPECT_EQ(bridge.GetUMPParameters(), Text("ump"));
    EXPECT_EQ(bridge.getSessionToken(), std::nullopt);
    EXPECT_TRUE(bridge.isLogin());
    EXPECT_TRUE(bridge.HasReward("r"));
    EXPECT_FALSE(bridge.HasInterstitial("r"));
}

// Null and an empty string both mean that there is no info, but text that is not valid JSON
// throws, so a broken answer is not mistaken for a missing one.
TEST_F(BridgeTest, StaticInfoIsParsedOrNone) {
    EXPECT_EQ(bridge.GetStaticInfo(), std::nullopt);
    scriptResult("getStaticInfo", "");
    EXPECT_EQ(bridge.GetStaticInfo(), std::nullopt);
    scriptResult("getStaticInfo", R"({"model":"Pixel","isVpn":0})");
    const auto info = bridge.GetStaticInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->model, "Pixel");
    EXPECT_EQ(info->isVpn, 0);
    // A member missing from the JSON reads as -1, which keeps it apart from a 0 that was really
    // sent.
    EXPECT_EQ(info->isProxy, -1);
    scriptResult("getStaticInfo", "{oops");
    EXPECT_THROW(bridge.GetStaticInfo(), engine::JsonError);
}

// The key banner comes twice and the later value wins, so it ends as "loading". A null value stays
// in the map as an entry without a text.
TEST_F(BridgeTest, LoadingStatusSummaryIsAFreshMapOfTexts) {
    scriptResult("getLoadingStatusSummary", R"({"banner":"ready","reward":null,"banner":"loading"})");
    const engine::JsonTextMap summary = bridge.GetLoadingStatusSummary();
    engine::JsonTextMap expected;
    expected.set("banner", "loading");
    expected.set("reward", std::nullopt);
    EXPECT_EQ(summary, expected);
}

// Unlike the static info, a null or empty answer is an error here. So are a value that is neither
// text nor null, JSON whose top level is an array or null, and text that is no JSON.
TEST_F(BridgeTest, LoadingStatusSummaryErrors) {
    for (const Text& answer :
         {Text(R"({"a":"x","n":1})"), Text("[1]"), Text(""), Text(), Text("nope"), Text("null")}) {
        scriptResult("getLoadingStatusSummary", answer);
        EXPECT_THROW(bridge.GetLoadingStatusSummary(), engine::Error) << answer.value_or("<null>");
    }
}

// Spaces around the number and a leading plus are accepted. The range ends at 9223372036854775807,
// and the next number up throws instead of wrapping round or being cut to the limit.
TEST_F(BridgeTest, GameAccountIdIsASixtyFourBitInteger) {
    const std::pair<const char*, std::int64_t> good[] = {
        {" 42 ", 42},
        {"-7", -7},
        {"+5", 5},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()}};
    for (const auto& [answer, expected] : good) {
        scriptResult("getGameAccountId", answer);
        EXPECT_EQ(bridge.getGameAccountId(), expected) << answer;
    }
    // A space inside the number and a decimal point are refused too, so a leading part that
    // happens to be a number is not enough.
    for (const Text& answer :
         {Text(""), Text(), Text("abc"), Text("9223372036854775808"), Text("4 2"), Text("1.0")}) {
        scriptResult("getGameAccountId", answer);
        EXPECT_THROW(bridge.getGameAccountId(), engine::Error) << answer.value_or("<null>");
    }
}

TEST_F(BridgeTest, JavaErrorReachesTheCallerAndTheNextCallWorks) {
    scriptFailure("showReward", "no ad ready");
    // Caught by hand because both the Java class and the message are compared. FAIL ends the test
    // if nothing is thrown.
    try {
        bridge.ShowReward("r");
        FAIL() << "no error";
    } catch (const java::JavaError& error) {
        EXPECT_EQ(error.javaClass(), "java.lang.IllegalStateException");
        EXPECT_EQ(error.javaMessage(), "no ad ready");
    }
    // A second call shows that the error does not linger and spoil later calls.
    scriptResult("hasReward", "true");
    EXPECT_TRUE(bridge.HasReward("r"));
    // The call that threw is in the record too, so it did reach Java.
    EXPECT_THAT(calls(),
                testing::ElementsAre(Call{"showReward", {string("r")}}, Call{"hasReward", {string("r")}}));
}

// The activity goes first and its error leaves initWithConfig at once, so init does not run
// without an activity having been handed over.
TEST_F(BridgeTest, FailingSetActivityLeavesInitUncalled) {
    scriptFailure("setActivity", "no activity");
    EXPECT_THROW(bridge.initWithConfig("cfg"), java::JavaError);
    EXPECT_THAT(calls(), testing::ElementsAre(Call{"setActivity", {activityArg}}));
}

// A missing activity does not skip the call: setActivity still runs with null, and init follows.
TEST_F(BridgeTest, MissingActivityIsPassedAsNull) {
    installActivity(std::nullopt);
    bridge.initWithConfig("cfg");
    EXPECT_THAT(calls(), testing::ElementsAre(Call{"setActivity", {{"java.lang.Object", std::nullopt}}},
                                              Call{"init", {string("cfg")}}));
}

// The bridge has to look up the activity at each init instead of keeping the first. The sequence
// goes from main to second to none and back to main; the step to none would expose a bridge that
// holds on to the old one when there is no new one.
TEST_F(BridgeTest, EachInitPassesTheActivityOfThatMomentAfterTheActivityChanges) {
    bridge.initWithConfig("a");
    installActivity("second-activity");
    bridge.initWithConfig("b");
    installActivity(std::nullopt);
    bridge.initWithConfig("c");
    installActivity("main-activity");
    bridge.initWithConfig("d");
    const Arg second{"java.lang.Object", "com.quellhaven.tests.FakeActivity:second-activity"};
    const Arg none{"java.lang.Object", std::nullopt};
    EXPECT_THAT(calls(),
                testing::ElementsAre(Call{"setActivity", {activityArg}}, Call{"init", {string("a")}},
                                     Call{"setActivity", {second}}, Call{"init", {string("b")}},
                                     Call{"setActivity", {none}}, Call{"init", {string("c")}},
                                     Call{"setActivity", {activityArg}}, Call{"init", {string("d")}}));
}

// Read by a static initialiser of this file, which may run before the factory's own file is initialised.
const bool bridgeSetForStaticInitialisers = QuorinSDKBridgeFactory::instance != nullptr;

// The flag above is computed during static initialisation and only read here. Static storage
// starts zeroed, so a pointer not yet set at that moment would have made it false.
TEST(BridgeFactory, SharedInstanceIsSetBeforeStaticInitialisersOfOtherFilesRun) {
    EXPECT_TRUE(bridgeSetForStaticInitialisers);
}

TEST(BridgeFactory, SharedInstanceIsTheAndroidBridge) {
    // Stops the test on an empty pointer, since the cast below gives null both for that and for a
    // bridge of another type.
    ASSERT_TRUE(QuorinSDKBridgeFactory::instance);
    EXPECT_NE(dynamic_cast<QuorinSDKBridgeAndroid*>(QuorinSDKBridgeFactory::instance.get()), nullptr);
}

} // namespace
