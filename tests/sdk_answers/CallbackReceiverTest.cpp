/*
 * Checks the receiver that turns a native callback name and its text into a call on an ad
 * listener, an account handler or the SDK component. Ad events and the remote configuration answer
 * are handled inside deliver(); account, init, privacy, share and attribution answers are queued
 * and run at the next frame(). Errors follow the same split: a bad ad text throws out of
 * deliver(), a bad queued text ends up as an Exception entry in the log. The ad and account tests
 * add a bare receiver, while the SDK answer tests let the started component bind its own.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "AnswersFixture.h"
#include "QuorinSDK/AttributionHelper.h"
#include "RecordingListeners.h"
#include "platform/engine/Destroy.h"

namespace answerstest {
namespace {

using namespace QuorinSDKNS;
using testing::ElementsAre;

// Holds real callback details on purpose: none of them may appear in the expected calls.
constexpr const char* adText =
    R"({"unitId":"u1","callbackInfo":{"revenue":1.5,"network":"net","placementId":"pl","adsourceId":"src"}})";
constexpr const char* failedText = R"({"unitId":"u2","errorCode":-7,"errorMsg":"no fill"})";
// The code is a string here, while the other failure text carries a number under a different key.
// Both the keys and the type differ between the two kinds of failure.
constexpr const char* playFailText = R"({"unitId":"u3","code":"E12","message":"bad video"})";
// What the recording listener writes for `adText`: the unit id followed by callback details at
// their defaults. The text says revenue 1.5, yet the listener sees 0.
const std::string plain = "u1, revenue=0 network='' placement='' source=''";

struct AdEventCase {
    const char* callback;
    const char* text;
    std::string expectedCall;
};

// Built on first use and shared by the tests with and without listeners. The app-open timeout
// passes on the unit id alone. The app-open play failure has no row because it calls no listener;
// it has its own test.
const std::vector<AdEventCase>& adEvents() {
    static const std::vector<AdEventCase> cases{
        {"onAdImpress", adText, "onAdImpress(" + plain + ")"},
        {"onAdClick", adText, "onAdClick(" + plain + ")"},
        {"onAdLoaded", adText, "onAdLoaded(" + plain + ")"},
        {"onAdLoadFailed", failedText, "onAdLoadFailed(u2, -7, no fill)"},
        {"onAppOpenAdTimeout", adText, "onAppOpenAdTimeout(u1)"},
        {"onAppOpenAdShow", adText, "onAppOpenAdShow(" + plain + ")"},
        {"onAppOpenAdClose", adText, "onAppOpenAdClose(" + plain + ")"},
        {"onAppOpenAdClick", adText, "onAppOpenAdClick(" + plain + ")"},
        {"onAppOpenAdLoaded", adText, "onAppOpenAdLoaded(" + plain + ")"},
        {"onAppOpenAdLoadFailed", failedText, "onAppOpenAdLoadFailed(u2, -7, no fill)"},
        {"onInterstitialAdShow", adText, "onInterstitialAdShow(" + plain + ")"},
        {"onInterstitialAdClose", adText, "onInterstitialAdClose(" + plain + ")"},
        {"onInterstitialAdClick", adText, "onInterstitialAdClick(" + plain + ")"},
        {"onInterstitialAdLoaded", adText, "onInterstitialAdLoaded(" + plain + ")"},
        {"onInterstitialAdLoadFailed", failedText, "onInterstitialAdLoadFailed(u2, -7, no fill)"},
        {"onInterstitialAdPlayFail", failedText, "onInterstitialAdPlayFail(u2, -7, no fill)"},
        {"onRewardedVideoAdPlayStart", adText, "onRewardedVideoAdPlayStart(" + plain + ")"},
        {"onRewardedVideoAdPlayFail", playFailText, "onRewardedVideoAdPlayFail(u3, 'E12', bad video)"},
        {"onRewardedVideoAdPlayClosed", adText, "onRewardedVideoAdPlayClosed(" + plain + ")"},
        {"onRewardedVideoAdPlayClicked", adText, "onRewardedVideoAdPlayClicked(" + plain + ")"},
        {"onRewardedVideoAdLoaded", adText, "onRewardedVideoAdLoaded(" + plain + ")"},
        {"onRewardedVideoAdLoadFailed", failedText, "onRewardedVideoAdLoadFailed(u2, -7, no fill)"},
        {"onReward", adText, "onReward(" + plain + ")"},
    };
    return cases;
}

class CallbackReceiverTest : public AnswersFixture {
protected:
    // Binds the reference to the component just added. The base part is complete by then, so the
    // scene that owns the component exists.
    CallbackReceiverTest() : receiver(addReceiver()) {}

    // One listener on every ad kind.
    std::shared_ptr<RecordingListener> listenEverywhere() {
        // A single object on all kinds is enough to catch a wrong route, since it records the name
        // of the method that was called and a second call would lengthen its list.
        auto listener = std::make_shared<RecordingListener>();
        auto& ads = *QuorinSDKAd::instance();
        ads.SetquorinSDKWebAdListener(listener);
        ads.SetQuorinSDKBannerAdListener(listener);
        ads.SetQuorinSDKAppOpenAdListener(listener);
        ads.SetQuorinSDKInterstitialAdListener(listener);
        ads.SetQuorinSDKRewardedVideoListener(listener);
        return listener;
    }

    QuorinSDKCallback& receiver;
};

TEST_F(CallbackReceiverTest, AdEventsReachTheListenerOfTheirKindAtOnceAfterTheirLogLine) {
    auto listener = listenEverywhere();
    for (const auto& c : adEvents()) {
        SCOPED_TRACE(c.callback);
        log.clear();
        listener->calls.clear();
        // No frame() follows: the listener must have been called by the time deliver() returns.
        deliver(c.callback, Text(c.text));
        EXPECT_EQ(infoLines(),
                  std::vector<std::string>{"QuorinSDKCallback " + std::string(c.callback) + " " + c.text});
        EXPECT_EQ(listener->calls, std::vector<std::string>{c.expectedCall});
    }
}

TEST_F(CallbackReceiverTest, AdEventsWithoutAListenerOnlyLog) {
    for (const auto& c : adEvents()) {
        SCOPED_TRACE(c.callback);
        log.clear();
        // The text is valid, so a missing listener is the only thing that differs from the test
        // above.
        EXPECT_NO_THROW(deliver(c.callback, Text(c.text)));
        EXPECT_EQ(infoLines(),
                  std::vector<std::string>{"QuorinSDKCallback " + std::string(c.callback) + " " + c.text});
    }
    // Leaves the shared pointer empty for the rest of the test; the next fixture installs a new
    // adapter.
    QuorinSDKAd::instance().reset(); // no adapter at all: dropped the same way
    log.clear();
    EXPECT_NO_THROW(deliver("onReward", Text(adText)));
    EXPECT_EQ(infoLines(), std::vector<std::string>{"QuorinSDKCallback onReward " + std::string(adText)});
}

TEST_F(CallbackReceiverTest, AnEmptyAdEventLogsItsPrefixAloneAndCallsNoListener) {
    auto listener = listenEverywhere();
    // Empty and null text are treated alike. The logged line keeps the space after the callback
    // name, with nothing behind it.
    for (const Text& empty : {Text(""), Text()}) {
        log.clear();
        deliver("onAdLoaded", empty);
        EXPECT_EQ(infoLines(), std::vector<std::string>{"QuorinSDKCallback onAdLoaded "});
    }
    EXPECT_TRUE(listener->calls.empty());
}

TEST_F(CallbackReceiverTest, AnAdEventThatIsNotJsonFailsAfterItsLogLine) {
    // No listener is set at this point and the call still throws, so the text is parsed whether or
    // not anybody listens. The line is already in the log when the parse fails.
    EXPECT_THROW(deliver("onInterstitialAdShow", Text("{broken")), engine::JsonError);
    EXPECT_EQ(infoLines(), std::vector<std::string>{"QuorinSDKCallback onInterstitialAdShow {broken"});

    auto listener = listenEverywhere();
    // With a listener in place the result is the same: it is never called with a half-read event.
    EXPECT_THROW(deliver("onInterstitialAdShow", Text("not json")), engine::JsonError);
    EXPECT_TRUE(listener->calls.empty());
    deliver("onInterstitialAdShow", Text(adText)); // the next callback is handled normally
    EXPECT_EQ(listener->calls.size(), 1u);
}

TEST_F(CallbackReceiverTest, TheAppOpenPlayFailureIsOnlyLogged) {
    auto listener = listenEverywhere();
    // A text that would make any other ad event throw passes here, which shows that it is logged
    // but not parsed.
    EXPECT_NO_THROW(deliver("onAppOpenAdPlayFail", Text("not json at all")));
    EXPECT_EQ(infoLines(), std::vector<std::string>{"QuorinSDKCallback onAppOpenAdPlayFail not json at all"});
    EXPECT_TRUE(listener->calls.empty());
}

TEST_F(CallbackReceiverTest, ACallbackInfoFromJavaNeverCarriesItsDetails) {
    auto listener = listenEverywhere();
    deliver("onRewardedVideoAdLoaded", Text(adText));
    // Leaves out the details altogether and yields the same call as the full text. Code that began
    // to pass the details on would have to change `plain` and with it most rows of the event
    // table.
    deliver("onRewardedVideoAdLoaded", Text(R"({"unitId":"u1"})"));
    EXPECT_THAT(listener->calls, ElementsAre("onRewardedVideoAdLoaded(" + plain + ")",
                                             "onRewardedVideoAdLoaded(" + plain + ")"));
}

struct WebCase {
    const char* callback;
    // Optional, because some events arrive without any text, which differs from an empty one.
    Text text;
    std::string line;
    std::string call;
};

TEST_F(CallbackReceiverTest, WebAdEventsPassTheirTextOnUnchanged) {
    auto listener = listenEverywhere();
    // Web events are not parsed, so "{not: json}" reaches the listener as it is. Their log line
    // has " - " after the name, unlike the other ad events. A null text and an empty text both
    // leave nothing behind that separator.
    const std::vector<WebCase> cases{
        {"onWebAdLoaded", std::nullopt, "QuorinSDKCallback onWebAdLoaded - ", "onWebAdLoaded()"},
        {"onWebAdLoadFailed", Text("{not: json}"), "QuorinSDKCallback onWebAdLoadFailed - {not: json}",
         "onWebAdLoadFailed({not: json})"},
        {"onWebAdLoadFailed", Text(""), "QuorinSDKCallback onWebAdLoadFailed - ", "onWebAdLoadFailed()"},
        {"onWebAdClose", std::nullopt, "QuorinSDKCallback onWebAdClose - ", "onWebAdClose()"},
        {"onWebAdPlayStart", std::nullopt, "QuorinSDKCallback onWebAdPlayStart - ", "onWebAdPlayStart()"},
        {"onWebAdPlayFailed", Text("timeout"), "QuorinSDKCallback onWebAdPlayFailed - timeout",
         "onWebAdPlayFailed(timeout)"},
        {"onWebAdReward", Text("5 gems"), "QuorinSDKCallback onWebAdReward - 5 gems",
         "onWebAdReward(5 gems)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.callback);
        log.clear();
        listener->calls.clear();
        deliver(c.callback, c.text);
        EXPECT_EQ(infoLines(), std::vector<std::string>{c.line});
        EXPECT_EQ(listener->calls, std::vector<std::string>{c.call});
    }
}

TEST_F(CallbackReceiverTest, WebAdLoadedWithoutAListenerOnlyLogs) {
    deliver("onWebAdLoaded", std::nullopt);
    // Reads the log at every level, so a warning about the missing listener would fail the test as
    // well.
    EXPECT_EQ(log.texts(), std::vector<std::string>{"QuorinSDKCallback onWebAdLoaded - "});
}

TEST_F(CallbackReceiverTest, TheAdActiveHandlerReceivesTheText) {
    // The line has a form of its own, with the text between "----- " and ";". It is written with
    // or without a handler, which is why two equal lines are expected further down.
    deliver("onAdActive", Text("abc")); // none set yet: only the line
    std::vector<std::string> seen;
    // Captures a local vector by reference. The handler is taken off again below, before that
    // vector goes out of scope.
    QuorinSDKAd::instance()->SetAdvertisingActiveListenter(
        [&](const std::string& text) { seen.push_back(text); });
    deliver("onAdActive", Text("abc"));
    EXPECT_EQ(infoLines(), (std::vector<std::string>{"QuorinSDKCallback onAdActive ----- abc;",
                                                     "QuorinSDKCallback onAdActive ----- abc;"}));
    EXPECT_EQ(seen, std::vector<std::string>{"abc"});
    // A null handler switches the calls off: "def" is not added to `seen`.
    QuorinSDKAd::instance()->SetAdvertisingActiveListenter(nullptr);
    deliver("onAdActive", Text("def"));
    EXPECT_EQ(seen, std::vector<std::string>{"abc"});
}

TEST_F(CallbackReceiverTest, OnlyTheLatestRewardedListenerIsCalled) {
    // The prefix goes in front of each recorded call, so the two listeners can be told apart.
    auto a = std::make_shared<RecordingListener>("A.");
    auto b = std::make_shared<RecordingListener>("B.");
    QuorinSDKAd::instance()->SetQuorinSDKRewardedVideoListener(a);
    QuorinSDKAd::instance()->SetQuorinSDKRewardedVideoListener(b);
    deliver("onReward", Text(adText));
    EXPECT_TRUE(a->calls.empty());
    EXPECT_THAT(b->calls, ElementsAre("B.onReward(" + plain + ")"));
    // After this the event has no listener at all. B keeps its single call and nothing throws.
    QuorinSDKAd::instance()->SetQuorinSDKRewardedVideoListener(nullptr);
    EXPECT_NO_THROW(deliver("onReward", Text(adText)));
    EXPECT_EQ(b->calls.size(), 1u);
}

// A listener that takes itself off the adapter while it is being called.
class SelfRemovingListener : public RecordingListener {
public:
    void onReward(const std::string& unitId, const CallbackInfo& callbackInfo) override {
        // Drops the adapter's reference first and only then uses the object. That works only
        // because the receiver holds a shared pointer of its own during the call; calling through
        // the adapter's slot directly would leave the next line running on a destroyed object.
        QuorinSDKAd::instance()->SetQuorinSDKRewardedVideoListener(nullptr);
        RecordingListener::onReward(unitId, callbackInfo);
    }
};

TEST_F(CallbackReceiverTest, AListenerMayRemoveItselfWhileItIsCalled) {
    // Watches the lifetime without extending it. Once the inner block ends, the adapter has the
    // only owning pointer.
    std::weak_ptr<RecordingListener> watched;
    {
        auto listener = std::make_shared<SelfRemovingListener>();
        watched = listener;
        QuorinSDKAd::instance()->SetQuorinSDKRewardedVideoListener(listener);
    }
    deliver("onReward", Text(adText));
    EXPECT_TRUE(watched.expired()); // released once its call returned, not during it
    EXPECT_EQ(QuorinSDKAd::instance()->GetQuorinSDKRewardedVideoListener(), nullptr);
}

TEST_F(CallbackReceiverTest, QueuedAnswersWaitForTheDispatcherAndKeepTheirOrder) {
    std::vector<std::string> seen;
    auto& account = *QuorinSDKUserAccount::instance();
    // The answers come as A, B, A, so the expected order can only be that of arrival, not one
    // grouped by operation. The last is empty and still takes its turn, with no record.
    account.checkLoginAsyncSuccess = [&](const std::optional<CheckLoginResult>& r) {
        seen.push_back("A:" + (r ? r->gameId : "none"));
    };
    account.autoLoginAsyncSuccess = [&](const std::optional<AutoLoginResult>& r) {
        seen.push_back("B:" + (r ? r->gameId : "none"));
    };
    deliver("checkLoginSuccess", Text(R"({"gameId":"first"})"));
    deliver("autoLoginSuccess", Text(R"({"gameId":"second"})"));
    deliver("checkLoginSuccess", Text(""));
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(log.texts().empty()); // account answers are never logged
    frame();
    EXPECT_THAT(seen, ElementsAre("A:first", "B:second", "A:none"));
    EXPECT_TRUE(log.texts().empty());
}

TEST_F(CallbackReceiverTest, TheSlotIsReadWhenTheAnswerRuns) {
    std::vector<std::string> seen;
    // Arrives while the slot is still empty and is not lost, because the handler is looked up when
    // the answer runs. The id is the largest signed 64-bit value and must come through exactly.
    deliver("bindTransferCodeSuccess", Text(R"({"gameId":"g","gameAccountId":9223372036854775807})"));
    QuorinSDKUserAccount::instance()->bindTransferCodeSuccess =
        [&](const std::optional<BindTransferCodeResult>& r) { seen.push_back(engine::writeJsonRecord(r)); };
    frame();
    EXPECT_THAT(seen, ElementsAre(R"({"gameId":"g","gameAccountId":9223372036854775807})"));

    QuorinSDKUserAccount::instance().reset(); // no service: the answer is dropped
    deliver("bindTransferCodeSuccess", Text("{}"));
    // The service is looked up at run time as well, so an answer queued without one is dropped
    // with no Exception entry.
    EXPECT_NO_THROW(frame());
    EXPECT_TRUE(log.texts(engine::LogLevel::Exception).empty());
}

TEST_F(CallbackReceiverTest, AQueuedAnswerThatIsNotJsonFailsAloneWhenItRuns) {
    std::vector<std::string> seen;
    auto& account = *QuorinSDKUserAccount::instance();
    account.getUserInfoAsyncFail = [&](const std::optional<State>& s) { seen.push_back("fail " + s->msg); };
    account.getUserInfoAsyncSuccess = [&](const std::optional<UserInfoResult>&) {
        seen.push_back("success");
    };
    // Arrival does not parse the text, so nothing throws here. The parse fails in the frame below
    // and becomes one Exception entry, and the failure answer queued behind it still runs.
    EXPECT_NO_THROW(deliver("getUserInfoAsyncSuccess", Text("<html>")));
    deliver("getUserInfoAsyncFail", Text(R"({"code":1,"msg":"after"})"));
    frame();
    EXPECT_THAT(seen, ElementsAre("fail after"));
    EXPECT_EQ(log.texts(engine::LogLevel::Exception).size(), 1u);
}

TEST_F(CallbackReceiverTest, WithoutADispatcherAQueuedAnswerFailsOnArrivalAndIsLost) {
    // Removed at once, not at the end of a frame, so the delivery below already finds no
    // dispatcher.
    engine::destroyImmediate(*engine.scenes().findObject("Dispatcher"));
    bool called = false;
    QuorinSDKUserAccount::instance()->checkLoginAsyncSuccess = [&](const auto&) { called = true; };
    EXPECT_THROW(deliver("checkLoginSuccess", Text("{}")), engine::Error);
    // A new dispatcher starts with an empty queue. The answer that failed on arrival was not kept
    // anywhere and does not run later.
    engine::SceneObject::create("Dispatcher")->addComponent<engine::MainThreadDispatcher>();
    frame();
    EXPECT_FALSE(called);
}

TEST_F(CallbackReceiverTest, TheReceiverNamesItselfOnCreation) {
    EXPECT_EQ(QuorinSDKCallback::instance.get(), &receiver);
    // The first receiver still exists, but the static reference moves to the latest one created.
    auto& later = addReceiver();
    EXPECT_EQ(QuorinSDKCallback::instance.get(), &later);
}

// The answers that go to the SDK component, with the component started from its authored configuration.
class SdkAnswersTest : public AnswersFixture {
protected:
    // No receiver is added by hand: start-up binds it, and a second one would take over the static
    // instance.
    SdkAnswersTest() : sdk(addSdk(Text("appKey=k"))) {
        frame(); // starts the component: binds the receiver, sends the configuration
        // Drops what start-up logged so that the tests can compare the complete log.
        log.clear();
    }

    QuorinSDK& sdk;
    // Shared by all handlers of a test, which makes the order between different kinds of answer
    // visible.
    std::vector<std::string> seen;
};

TEST_F(SdkAnswersTest, TheInitAnswerIsLoggedAndHandedOverWhenTheDispatcherRunsIt) {
    sdk.setInitSuccessDelegate(
        [&](const std::optional<InitSuccessResult>& r) { seen.push_back(r ? r->ToJson() : "none"); });
    // The payload reports isSuccess as false, yet this callback still hands it to the delegate and
    // logs "SDK init success". The callback name decides the route, so a delegate has to look at
    // the flag itself.
    deliver("sdkInitSuccess", Text(R"({"isSuccess":false,"msg":"partial"})"));
    // Unlike an ad event, this answer writes even its log line only when the dispatcher runs it.
    EXPECT_TRUE(log.texts().empty());
    frame();
    EXPECT_THAT(seen, ElementsAre(R"({"isSuccess":false,"msg":"partial"})"));
    EXPECT_THAT(infoLines(),
                ElementsAre(R"(QuorinSDKCallback sdkInitSuccess {"isSuccess":false,"msg":"partial"})",
                            "SDK init success"));
    // An empty text still calls the delegate, without a result.
    deliver("sdkInitSuccess", Text(""));
    frame();
    EXPECT_THAT(seen, ElementsAre(R"({"isSuccess":false,"msg":"partial"})", "none"));
}

TEST_F(SdkAnswersTest, TheRemoteConfigurationAnswerIsHandledInsideItsDelivery) {
    sdk.getRemoteConfigAsync([&](const std::optional<OnlineConfigResult>& r) {
        seen.push_back(r ? engine::writeJsonRecord(*r) : "none");
    });
    // There is no frame() in this test: the handler has run when deliver() returns. It also stays
    // in place, since the second answer reaches it without another request.
    deliver("onlineConfigComplete", Text(""));
    EXPECT_THAT(seen, ElementsAre("none"));
    EXPECT_THAT(infoLines(), ElementsAre("debug "));
    const std::string text = R"({"isSuccess":true,"data":[{"key":"hp","value":"10"}]})";
    // The record is written back to exactly the same text, so its fields must keep this order.
    deliver("onlineConfigComplete", Text(text));
    EXPECT_THAT(seen, ElementsAre("none", text));
    EXPECT_THAT(infoLines(), ElementsAre("debug ", "debug " + text));
}

TEST_F(SdkAnswersTest, ThePrivacyFormAnswerReachesItsHandler) {
    // Set directly on the component, so the test needs no request to show the form.
    sdk.showPrivacyOptionsFormDelegate = [&](const std::optional<State>& s) {
        seen.push_back(engine::writeJsonRecord(s));
    };
    deliver("onShowPrivacyOptionsForm", Text(R"({"code":2,"msg":"dismissed"})"));
    frame();
    EXPECT_THAT(seen, ElementsAre(R"({"code":2,"msg":"dismissed"})"));
    EXPECT_THAT(infoLines(),
                ElementsAre(R"(QuorinSDKCallback onShowPrivacyOptionsForm {"code":2,"msg":"dismissed"})"));
}

TEST_F(SdkAnswersTest, ShareAnswersAreQueuedAndNeverLogged) {
    sdk.shareFacebook(
        Text("https://example.invalid/x"), {0x01, 0xff},
        [&](const std::string& text) { seen.push_back("success " + text); },
        [&](const std::optional<State>& s) { seen.push_back("fail " + engine::writeJsonRecord(s)); });
    // The text of a success answer is not passed on. The handler gets the fixed word "success" for
    // "ignored" and for an empty text alike, and the test's own prefix turns that into "success
    // success".
    deliver("shareFacebookAsyncSuccess", Text("ignored"));
    deliver("shareFacebookAsyncSuccess", Text(""));
    deliver("shareFacebookAsyncFail", Text(R"({"code":9,"msg":"cancelled"})"));
    EXPECT_TRUE(seen.empty());
    frame();
    EXPECT_THAT(seen,
                ElementsAre("success success", "success success", R"(fail {"code":9,"msg":"cancelled"})"));
    EXPECT_TRUE(log.texts().empty());
}

TEST_F(SdkAnswersTest, ADirectAdEventOvertakesTheQueuedInitAnswer) {
    // Init delegate and banner listener write into the same vector, so their relative order can be
    // compared.
    sdk.setInitSuccessDelegate([&](const auto&) { seen.push_back("init"); });
    // Overrides the one method it needs and keeps a reference to the fixture's vector instead of
    // using the inherited call list.
    struct Banner : RecordingListener {
        explicit Banner(std::vector<std::string>& seen) : seen(seen) {}
        void onAdLoaded(const std::string& u, const CallbackInfo&) override { seen.push_back("banner " + u); }
        std::vector<std::string>& seen;
    };
    QuorinSDKAd::instance()->SetQuorinSDKBannerAdListener(std::make_shared<Banner>(seen));
    deliver("sdkInitSuccess", Text(R"({"isSuccess":true})"));
    // Sent second but heard first: the ad event runs inside its delivery while the init answer
    // waits for the frame. Code that needs init to be finished cannot rely on the order in which
    // Java sent the two.
    deliver("onAdLoaded", Text(adText));
    EXPECT_THAT(seen, ElementsAre("banner u1"));
    frame();
    EXPECT_THAT(seen, ElementsAre("banner u1", "init"));
}

TEST_F(CallbackReceiverTest, AnswersForAMissingSdkComponentAreDroppedAfterTheirLine) {
    // Guards the premise of the test: this fixture adds only the receiver, so no SDK component may
    // be left from an earlier test.
    ASSERT_EQ(QuorinSDK::instance.get(), nullptr);
    deliver("sdkInitSuccess", Text(R"({"isSuccess":true})"));
    deliver("onlineConfigComplete", Text(R"({"isSuccess":true})"));
    deliver("shareFacebookAsyncFail", Text(R"({"code":1})"));
    frame();
    // The configuration line comes first although that answer was sent second, because it is
    // logged on arrival and the init line only in the frame. The share failure leaves no line at
    // all.
    EXPECT_THAT(log.texts(), ElementsAre(R"(debug {"isSuccess":true})",
                                         R"(QuorinSDKCallback sdkInitSuccess {"isSuccess":true})"));
}

// The attribution report: stored raw under the preference key when not blank, then parsed and handed on.
class AttributionAnswerTest : public CallbackReceiverTest {
protected:
    // Reads the file on disk instead of asking the helper, so a match proves that the text was
    // saved and not just held in memory. A missing file and a missing key both give no value.
    std::optional<std::string> savedText() const {
        std::ifstream file(dataRoot / "preferences.json");
        if (!file) return std::nullopt;
        const auto json = engine::JsonReader::parse(
            std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
        const auto it = json.find(std::string(AttributionHelper::AttributionPreferenceKey));
        if (it == json.end()) return std::nullopt;
        return it->get<std::string>();
    }
};

TEST_F(AttributionAnswerTest, ANonBlankReportIsSavedBeforeItIsParsed) {
    const std::string report = R"({"attrid":"a1","network":"organic","campaign":"c"})";
    deliver("setAttributionInfo", Text(report));
    EXPECT_EQ(savedText(), std::nullopt); // queued: nothing happens on arrival
    frame();
    EXPECT_EQ(savedText(), report);
    EXPECT_THAT(infoLines(), ElementsAre("QuorinSDKCallback setAttributionInfo " + report));
    // Comes from the helper's memory, so the report was parsed and kept in addition to being saved
    // raw.
    const auto kept = AttributionHelper::GetInstance().GetAttributionInfo();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->attrid, "a1");

    // Two blank reports but a single Exception entry: the empty one is not parsed, while the one
    // with white space is parsed and fails. Neither overwrites the saved report.
    deliver("setAttributionInfo", Text(""));
    deliver("setAttributionInfo", Text(" \t "));
    frame();
    EXPECT_EQ(savedText(), report);                               // blank reports store nothing
    EXPECT_EQ(log.texts(engine::LogLevel::Exception).size(), 1u); // white space alone is no JSON

    // An ideographic space and a no-break space. A blank test that knew only ASCII white space
    // would store them over the good report. The count of 2 below includes the entry from the
    // earlier blank report.
    deliver("setAttributionInfo", Text("\u3000\u00a0"));
    frame();
    EXPECT_EQ(savedText(), report); // Unicode white space is blank too
    EXPECT_EQ(log.texts(engine::LogLevel::Exception).size(), 2u);
    // Starts the count afresh, so the single entry expected at the end belongs to the last report.
    log.clear();

    // Not blank, so it replaces the good report on disk before the parse fails. Whoever reads the
    // saved text back must be ready for something that is not JSON.
    deliver("setAttributionInfo", Text("not json"));
    frame();
    EXPECT_EQ(savedText(), "not json"); // stored and saved, then the parse fails
    EXPECT_EQ(log.texts(engine::LogLevel::Exception).size(), 1u);
}

} // namespace
} // namespace answerstest
