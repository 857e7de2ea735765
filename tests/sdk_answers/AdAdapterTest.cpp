/*
 * Checks the ad adapter in its two roles: forwarding requests and questions to Java, and keeping
 * one listener for each ad kind. The web listener touches both, since its setter stores the
 * listener and then calls Java, while the other setters only store. Everything here happens inside
 * the call itself, so the tests need neither a receiver nor a frame and look straight at return
 * values, getters and the Java double's call log.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "AnswersFixture.h"
#include "RecordingListeners.h"
#include "platform/java/JavaError.h"

namespace answerstest {
namespace {

using QuorinSDKNS::BannerPos;
using QuorinSDKNS::BridgeAdapterInterface;
using QuorinSDKNS::QuorinSDKAd;

class AdAdapterTest : public AnswersFixture {
protected:
    // Looks the shared pointer up on each use, so it yields the adapter that the fixture installed
    // for this test.
    BridgeAdapterInterface& ads() { return *QuorinSDKAd::instance(); }
};

struct ForwardCase {
    const char* name;
    std::function<void(BridgeAdapterInterface&)> call;
    // A list, because some calls are expected to make no Java call; their row holds an empty one.
    std::vector<Call> expected;
};

TEST_F(AdAdapterTest, EveryRequestMakesOneJavaCallWithItsArgumentsUnchanged) {
    // Floats are compared by their Java text, so the values are ones that binary stores exactly,
    // such as 0.25 and 2.5. An omitted entry is sent as an empty string, whereas an explicit
    // std::nullopt is sent as null. Banner positions cross as plain ints (TOP 0, SAFE_TOP 2,
    // SAFE_BOTTOM 3), so reordering the enum would change what Java receives.
    const std::vector<ForwardCase> cases{
        {"app-open",
         [](auto& a) { a.ShowAppOpenWithTimeout(2.5f); },
         {{"showAppOpenWithTimeout", {Arg{"float", "2.5"}}}}},
        {"web ready", [](auto& a) { a.IsWebAdReady(); }, {{"isWebAdReady", {}}}},
        {"web show", [](auto& a) { a.ShowUrl(); }, {{"showUrl", {}}}},
        {"interstitial ready",
         [](auto& a) { a.HasInterstitial(Text("level-end")); },
         {{"hasInterstitial", {string("level-end")}}}},
        {"interstitial ready, no entry",
         [](auto& a) { a.HasInterstitial(); },
         {{"hasInterstitial", {string("")}}}},
        {"interstitial show",
         [](auto& a) { a.ShowInterstitial(Text("pause")); },
         {{"showInterstitial", {string("pause")}}}},
        {"reward ready", [](auto& a) { a.HasReward(Text("chest")); }, {{"hasReward", {string("chest")}}}},
        {"reward ready, no entry", [](auto& a) { a.HasReward(); }, {{"hasReward", {string("")}}}},
        {"reward ready, empty entry", [](auto& a) { a.HasReward(Text("")); }, {{"hasReward", {string("")}}}},
        {"reward show, null entry",
         [](auto& a) { a.ShowReward(std::nullopt); },
         {{"showReward", {string(std::nullopt)}}}},
        {"banner colour",
         [](auto& a) { a.SetBannerBackgroundColor(0.25f, 0.5f, 0.75f, 1.0f); },
         {{"setBannerBackgroundColor",
           {Arg{"float", "0.25"}, Arg{"float", "0.5"}, Arg{"float", "0.75"}, Arg{"float", "1.0"}}}}},
        {"banner top",
         [](auto& a) { a.ShowOrReShowBanner(BannerPos::TOP); },
         {{"showOrReShowBanner", {Arg{"int", "0"}}}}},
        {"banner safe top",
         [](auto& a) { a.ShowOrReShowBanner(BannerPos::SAFE_TOP); },
         {{"showOrReShowBanner", {Arg{"int", "2"}}}}},
        {"banner safe bottom",
         [](auto& a) { a.ShowOrReShowBanner(BannerPos::SAFE_BOTTOM); },
         {{"showOrReShowBanner", {Arg{"int", "3"}}}}},
        {"banner hide", [](auto& a) { a.HideBanner(); }, {{"hideBanner", {}}}},
        {"banner remove", [](auto& a) { a.RemoveBanner(); }, {{"removeBanner", {}}}},
        {"web listener",
         [](auto& a) { a.SetquorinSDKWebAdListener(std::make_shared<RecordingListener>()); },
         {{"setWebAdListener", {}}}},
        {"other listeners and the ad-active handler make no call",
         [](auto& a) {
             // One object serves all four setters because RecordingListener implements every
             // listener type. The row expects an empty log, so a Java call from any of these five
             // lines would fail it.
             auto listener = std::make_shared<RecordingListener>();
             a.SetQuorinSDKAppOpenAdListener(listener);
             a.SetQuorinSDKBannerAdListener(listener);
             a.SetQuorinSDKInterstitialAdListener(listener);
             a.SetQuorinSDKRewardedVideoListener(listener);
             a.SetAdvertisingActiveListenter([](const std::string&) {});
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row must start with an empty log; the last one even expects it to stay empty.
        javaBridge.callStatic("reset", {});
        c.call(ads());
        EXPECT_EQ(javaCalls(), c.expected);
    }
}

TEST_F(AdAdapterTest, ReadinessQuestionsReturnTheJavaAnswer) {
    scriptResult("hasReward", "true");
    scriptResult("isWebAdReady", "true");
    EXPECT_TRUE(ads().HasReward());
    EXPECT_TRUE(ads().IsWebAdReady());
    // Nothing is scripted for this question, and the double's answer then reads as false.
    EXPECT_FALSE(ads().HasInterstitial());
    // Scripting a method again replaces its earlier result. The question with an explicit empty
    // entry gets the new one.
    scriptResult("hasReward", "false");
    EXPECT_FALSE(ads().HasReward(Text("")));
}

TEST_F(AdAdapterTest, LoadingStatusSummaryIsAFreshMapOfTheJavaObject) {
    // The keys are not in alphabetical order and one value is null, so the comparison below shows
    // that the map keeps the order of the JSON text and holds a null as an entry without text.
    scriptResult("getLoadingStatusSummary", R"({"reward":"loading","banner":null,"interstitial":"ready"})");
    auto summary = ads().GetLoadingStatusSummary();
    std::vector<std::pair<std::string, Text>> entries(summary.begin(), summary.end());
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, Text>>{
                           {"reward", "loading"}, {"banner", std::nullopt}, {"interstitial", "ready"}}));
    // Changes only the caller's copy. The next call builds its map from the Java text again and
    // has 3 entries, not 4.
    summary.set("added", Text("x"));
    EXPECT_EQ(ads().GetLoadingStatusSummary().size(), 3u);

    // Well-formed JSON of the wrong shape is an error too; an array does not turn into an empty
    // map.
    scriptResult("getLoadingStatusSummary", R"(["not", "an object"])");
    EXPECT_THROW(ads().GetLoadingStatusSummary(), engine::Error);
}

TEST_F(AdAdapterTest, WebListenerIsStoredBeforeTheJavaCallAndEveryCallReachesJava) {
    auto first = std::make_shared<RecordingListener>();
    ads().SetquorinSDKWebAdListener(first);
    // Setting the same listener again, or null, is not short-cut: each of the three calls goes to
    // Java.
    ads().SetquorinSDKWebAdListener(first);
    ads().SetquorinSDKWebAdListener(nullptr);
    EXPECT_EQ(javaCalls().size(), 3u);
    EXPECT_EQ(ads().getQuorinSDKWebAdListener(), nullptr);

    scriptFailure("setWebAdListener", "no web ads here");
    // The slot was null before this call, so finding `first` in it afterwards proves that storing
    // comes before the Java call and is not undone when that call throws.
    EXPECT_THROW(ads().SetquorinSDKWebAdListener(first), java::JavaError);
    EXPECT_EQ(ads().getQuorinSDKWebAdListener(), first);
}

TEST_F(AdAdapterTest, JavaErrorsReachTheCallerAndTheAdapterStaysUsable) {
    scriptFailure("showReward", "not loaded");
    // Caught by hand instead of with EXPECT_THROW so that the text can be checked: the Java
    // message must survive inside what().
    try {
        ads().ShowReward(Text("chest"));
        FAIL() << "no error";
    } catch (const java::JavaError& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("not loaded"));
    }
    ads().HideBanner();
    // Looks at the last entry alone, so the test does not depend on whether the failed call was
    // recorded.
    EXPECT_EQ(javaCalls().back(), (Call{"hideBanner", {}}));
}

TEST_F(AdAdapterTest, SettersReplaceTheOneListenerOfTheirSlot) {
    // Two listeners alternate over the slots. App-open holds b while banner and interstitial hold
    // a, so a setter that wrote into a neighbouring slot would make one of the getters return the
    // wrong pointer.
    auto a = std::make_shared<RecordingListener>();
    auto b = std::make_shared<RecordingListener>();
    ads().SetQuorinSDKRewardedVideoListener(a);
    ads().SetQuorinSDKRewardedVideoListener(b);
    EXPECT_EQ(ads().GetQuorinSDKRewardedVideoListener(), b);
    ads().SetQuorinSDKBannerAdListener(a);
    ads().SetQuorinSDKAppOpenAdListener(b);
    ads().SetQuorinSDKInterstitialAdListener(a);
    EXPECT_EQ(ads().GetQuorinSDKBannerAdListener(), a);
    EXPECT_EQ(ads().GetQuorinSDKAppOpenAdListener(), b);
    EXPECT_EQ(ads().GetQuorinSDKInterstitialAdListener(), a);
    // Null is a valid value and empties the slot.
    ads().SetQuorinSDKInterstitialAdListener(nullptr);
    EXPECT_EQ(ads().GetQuorinSDKInterstitialAdListener(), nullptr);
}

TEST_F(AdAdapterTest, AnAdapterWithoutABridgeKeepsItsRegistryButMakesNoJavaCall) {
    BridgeAdapterInterface lonely(nullptr);
    // This request returns quietly without a bridge, unlike the ones below, which throw. Callers
    // cannot tell from it that no ad was asked for.
    lonely.ShowAppOpenWithTimeout(3.0f);
    EXPECT_THROW(lonely.ShowReward(Text("chest")), engine::Error);
    EXPECT_THROW(lonely.HasReward(), engine::Error);
    EXPECT_THROW(lonely.GetLoadingStatusSummary(), engine::Error);
    auto listener = std::make_shared<RecordingListener>();
    // The same order as with a bridge: the listener is stored first, then the missing bridge is
    // reported, so the getter returns it in spite of the error.
    EXPECT_THROW(lonely.SetquorinSDKWebAdListener(listener), engine::Error);
    EXPECT_EQ(lonely.getQuorinSDKWebAdListener(), listener);
    // Storing a banner listener involves no Java call and so works without a bridge.
    lonely.SetQuorinSDKBannerAdListener(listener);
    EXPECT_EQ(lonely.GetQuorinSDKBannerAdListener(), listener);
    EXPECT_TRUE(javaCalls().empty());
}

} // namespace
} // namespace answerstest
