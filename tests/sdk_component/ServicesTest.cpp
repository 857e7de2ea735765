/*
 * Covers the services behind the SDK component: analytics calls, static info, attribution, remote
 * configuration and sharing. Requests are checked by the Java calls the bridge double recorded, or
 * by the error that reaches the caller. Answers are fed in either by calling the component's
 * members directly or as native messages, which need one frame for the receiver to bind and
 * another to be delivered. The three kinds of listener follow different rules: attribution calls
 * once, remote configuration serves waiting handlers with each answer, and sharing keeps only the
 * latest pair.
 */
#include "QuorinSDK/bridge/QuorinSDKBridgeFactory.h"
#include "SdkFixture.h"
#include "platform/engine/Error.h"
#include "platform/engine/JsonRecord.h"
#include "platform/java/JavaError.h"

#include <stdexcept>

namespace sdktest {
namespace {

using QuorinSDKNS::AttributionHelper;
using QuorinSDKNS::AttributionInfo;
using QuorinSDKNS::QuorinSDK;
using QuorinSDKNS::State;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class Services : public SdkFixture {
protected:
    // Native callbacks sent after the first frame find the receiver bound.
    Services() : sdk(addSdk()) {}
    // Refers to a component owned by the engine of the base class, so it stays usable while its
    // scene object exists.
    QuorinSDK& sdk;
};

struct AnalyticsCase {
    const char* name;
    std::function<void(QuorinSDK&)> call;
    // An empty list is a real expectation: the member must not call Java at all.
    std::vector<Call> expected;
};

class Analytics : public Services, public testing::WithParamInterface<AnalyticsCase> {};

TEST_P(Analytics, SendsThisJavaCall) {
    GetParam().call(sdk);
    EXPECT_THAT(javaBridge.calls(), testing::ElementsAreArray(GetParam().expected));
}

QuorinSDKNS::CustomEvent purchaseEvent() {
    // Only the name is set. The expected JSON then has no params key, unlike Log without a map,
    // which writes "params":null.
    QuorinSDKNS::CustomEvent event;
    event.eventName = "purchase";
    return event;
}

engine::JsonTextMap params(std::vector<std::pair<std::string, Text>> entries) {
    // The map keeps the order of insertion and accepts null values: b before a goes out as
    // {"b":"2","a":null}.
    engine::JsonTextMap map;
    for (auto& [key, value] : entries)
        map.set(key, value);
    return map;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Analytics,
    testing::Values(
        AnalyticsCase{"LogWithoutMap",
                      [](QuorinSDK& s) { s.Log(std::string("CLIENT_INTO_GAME")); },
                      {{"log", {string(R"({"eventName":"CLIENT_INTO_GAME","params":null})")}}}},
        AnalyticsCase{"LogWithMap",
                      [](QuorinSDK& s) {
                          // The map is passed by pointer, so it has to be a named object that
                          // lives until Log returns.
                          const auto map = params({{"b", "2"}, {"a", std::nullopt}});
                          s.Log(std::nullopt, &map);
                      },
                      {{"log", {string(R"({"eventName":null,"params":{"b":"2","a":null}})")}}}},
        AnalyticsCase{
            "logThirdLevel", [](QuorinSDK& s) { s.logThirdLevel(12); }, {{"logThirdLevel", {{"int", "12"}}}}},
        AnalyticsCase{"logThirdEvent",
                      [](QuorinSDK& s) {
                          const auto map = params({{"k", "v"}});
                          s.logThirdEvent(std::string("lvl"), &map);
                      },
                      {{"logThirdEvent", {string(R"({"eventName":"lvl","params":{"k":"v"}})")}}}},
        AnalyticsCase{"logThirdEventWithNoCustomEvent",
                      [](QuorinSDK& s) { s.logThirdEventWithCustomEvent(nullptr); },
                      {}},
        AnalyticsCase{"logThirdEventWithCustomEvent",
                      [](QuorinSDK& s) {
                          const auto event = purchaseEvent();
                          s.logThirdEventWithCustomEvent(&event);
                      },
                      {{"logThirdEventWithCustomEvent", {string(R"({"eventName":"purchase"})")}}}},
        AnalyticsCase{"UploadRoleLoginKeepsBlanks",
                      [](QuorinSDK& s) { s.UploadRoleLogin(std::nullopt, " ", "", "r"); },
                      {{"uploadRoleLogin", {string(std::nullopt), string(" "), string(""), string("r")}}}},
        AnalyticsCase{
            "UploadIntoGameBlanksBecomeEmpty",
            [](QuorinSDK& s) { s.UploadIntoGame(std::nullopt, "", " \t", " role 1 "); },
            {{"log",
              {string(R"({"eventName":"CLIENT_INTO_GAME","params":{"server_id":"","server_name":"",)"
                      R"("role_id":"","role_name":" role 1 "}})")}}}},
        AnalyticsCase{
            "UploadIntoGameUnicodeBlanksBecomeEmpty",
            [](QuorinSDK& s) { s.UploadIntoGame("\u3000", "\u00a0", "\u3000\u2003", "\u3000r\u00a0"); },
            {{"log",
              {string(R"({"eventName":"CLIENT_INTO_GAME","params":{"server_id":"","server_name":"",)"
                      R"("role_id":"","role_name":"\u3000r\u00a0"}})")}}}},
        AnalyticsCase{
            "UploadIntoGameExample",
            [](QuorinSDK& s) { s.UploadIntoGame("3", " ", "17", ""); },
            {{"log",
              {string(R"({"eventName":"CLIENT_INTO_GAME","params":{"server_id":"3","server_name":"",)"
                      R"("role_id":"17","role_name":""}})")}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Services, StaticInfoIsAskedEveryTime) {
    javaBridge.scriptResult("getStaticInfo", R"({"gameName":"Quellhaven","isVpn":0})");
    const auto first = sdk.GetStaticInfo();
    // Changing the script between the calls shows that the first answer is not reused: empty text
    // gives no info, and Java is asked a second time.
    javaBridge.scriptResult("getStaticInfo", "");
    const auto second = sdk.GetStaticInfo();

    ASSERT_TRUE(first);
    EXPECT_EQ(first->gameName, "Quellhaven");
    EXPECT_EQ(first->isVpn, 0);
    // The JSON has no isProxy; the field keeps its default of -1, which stays distinct from a
    // reported 0.
    EXPECT_EQ(first->isProxy, -1);
    EXPECT_EQ(second, std::nullopt);
    EXPECT_EQ(javaBridge.calls().size(), 2u);
}

// The header lets the shared bridge be none: every member then raises the platform error, never crashes.
TEST_F(Services, WithoutASharedBridgeEveryMemberRaisesAnError) {
    // The bridge is shared by the whole process, so it must come back however the test ends. The
    // pointer is saved when `restore` is constructed, which therefore has to happen before the
    // next statement clears it.
    struct Restore {
        std::shared_ptr<QuorinSDKNS::QuorinSDKBridge> saved = QuorinSDKNS::QuorinSDKBridgeFactory::instance;
        ~Restore() { QuorinSDKNS::QuorinSDKBridgeFactory::instance = saved; }
    } restore;
    QuorinSDKNS::QuorinSDKBridgeFactory::instance = nullptr;
    // The list mixes calls without an answer, queries and a call that takes handlers, because each
    // must check for the bridge before using it.
    const std::vector<std::function<void()>> calls = {[&] { sdk.Log(std::string("CLIENT_INTO_GAME")); },
                                                      [&] { sdk.UploadIntoGame("1", "s", "2", "r"); },
                                                      [&] { sdk.logThirdLevel(1); },
                                                      [&] { sdk.GetStaticInfo(); },
                                                      [&] { sdk.IsPrivacyOptionsRequired(); },
                                                      [&] { sdk.shareFacebook("u", {}, nullptr, nullptr); }};
    for (const auto& call : calls) {
        // Caught inside the loop, so one member that fails to raise does not hide the result of
        // the others.
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const engine::Error& error) {
            EXPECT_STREQ(error.what(), "QuorinSDK: the SDK component has no bridge");
        }
    }
    EXPECT_THAT(javaBridge.calls(), IsEmpty());
}

TEST_F(Services, JavaErrorsOfAnalyticsReachTheCaller) {
    // UploadIntoGame goes out through the Java method "log", so this is the method that has to
    // fail.
    javaBridge.scriptFailure("log", "analytics down");
    EXPECT_THROW(sdk.UploadIntoGame("1", "s", "2", "r"), java::JavaError);
}

// A fresh store per test; the process's one store keeps its listener call for good.
class FreshAttributionStore : public AttributionHelper {};

class Attribution : public Services {
protected:
    static AttributionInfo report(const char* attrid) {
        // Fills in a single field; the tests tell reports apart by it alone.
        AttributionInfo info;
        info.attrid = attrid;
        return info;
    }
    AttributionHelper::AttributionInfoDelegate listener() {
        // Writes "none" when called without a report, so such a call is not mistaken for no call
        // at all.
        return [this](const std::optional<AttributionInfo>& info) {
            heard.push_back(info ? info->attrid : "none");
        };
    }
    // Has its one listener call still unused, whatever the process-wide store went through. It
    // reads saved text from the preferences of this test's engine.
    FreshAttributionStore store;
    std::vector<std::string> heard;
};

TEST_F(Attribution, ListenerBeforeAnyReportHearsOnlyTheFirst) {
    store.SetAttributionInfoListener(listener());
    EXPECT_THAT(heard, IsEmpty());
    store.SetAttributionInfo(report("first"));
    // The listener call is spent by now, so this report only replaces the kept one.
    // GetAttributionInfo answers "second" although the listener heard just "first".
    store.SetAttributionInfo(report("second"));
    store.CallOnce();

    EXPECT_THAT(heard, ElementsAre("first"));
    EXPECT_EQ(store.GetAttributionInfo()->attrid, "second");
}

TEST_F(Attribution, ListenerAfterAReportIsCalledAtOnceUnlessOneWasCalled) {
    store.SetAttributionInfo(report("kept"));
    store.SetAttributionInfoListener(listener());
    // With a report already kept, setting a listener calls it at once. The second registration
    // stays silent because the first used up the call.
    store.SetAttributionInfoListener(listener());

    EXPECT_THAT(heard, ElementsAre("kept"));
}

TEST_F(Attribution, EmptyReportUsesUpTheOneCall) {
    store.SetAttributionInfoListener(listener());
    // A report without content counts as a report for the listener, so "late" comes too late to be
    // heard.
    store.SetAttributionInfo(std::nullopt);
    store.SetAttributionInfo(report("late"));

    EXPECT_THAT(heard, ElementsAre("none"));
}

TEST_F(Attribution, CallOnceCallsWithNoReport) {
    // Without a listener there is nothing to call and the one call is not spent. The CallOnce
    // after the registration still delivers "none", and the last one does nothing.
    store.CallOnce();
    store.SetAttributionInfoListener(listener());
    store.CallOnce();
    store.CallOnce();

    EXPECT_THAT(heard, ElementsAre("none"));
}

TEST_F(Attribution, ReadsBackTheTextSavedByAnEarlierRun) {
    // Finding nothing is not remembered: the text saved on the next line is still picked up.
    EXPECT_EQ(store.GetAttributionInfo(), std::nullopt);
    engine.preferences().setString(std::string(AttributionHelper::AttributionPreferenceKey),
                                   R"({"attrid":"saved","network":"n"})");

    const auto info = store.GetAttributionInfo();
    // Saved text is read until it yields a report. After that the kept report wins, so this newer
    // text has no effect on the store.
    engine.preferences().setString(std::string(AttributionHelper::AttributionPreferenceKey),
                                   R"({"attrid":"newer"})");

    ASSERT_TRUE(info);
    // Fields missing from the saved text come back as empty strings, so ToJson writes five fields
    // where the text had two.
    EXPECT_EQ(info->ToJson(), R"({"attrid":"saved","network":"n","campaign":"","adgroup":"","creative":""})");
    EXPECT_EQ(store.GetAttributionInfo()->attrid, "saved");
    store.SetAttributionInfoListener(listener());
    EXPECT_THAT(heard, ElementsAre("saved")); // the kept report serves a later listener
}

TEST_F(Attribution, DamagedSavedTextRaisesAndIsTriedAgain) {
    const std::string key(AttributionHelper::AttributionPreferenceKey);
    engine.preferences().setString(key, "{not json");
    // The damaged text is neither kept nor replaced by a default. Each later query reads the
    // preferences afresh, so the store recovers as soon as the text is mended.
    EXPECT_THROW(store.GetAttributionInfo(), engine::Error);
    engine.preferences().setString(key, "  ");
    EXPECT_EQ(store.GetAttributionInfo(), std::nullopt);
    // Text made only of Unicode blanks counts as nothing saved, just like plain spaces, and is not
    // handed to the JSON reader as damaged text.
    engine.preferences().setString(key, "\u3000\u00a0");
    EXPECT_EQ(store.GetAttributionInfo(), std::nullopt);
    engine.preferences().setString(key, R"({"attrid":"fixed"})");
    EXPECT_EQ(store.GetAttributionInfo()->attrid, "fixed");
}

// The process's one store, reached through the component and fed by the native callback.
TEST_F(Attribution, NativeReportReachesTheComponentsListenerAndIsSaved) {
    frames(); // start-up binds the receiver
    // The component uses the store of the process, whose listener call may have been spent by an
    // earlier test; the reset in the fixture's constructor makes it available again.
    sdk.SetAttributionInfoListener(listener());
    sendNative("setAttributionInfo", R"({"attrid":"native","campaign":"c"})");
    frames(3);

    EXPECT_THAT(heard, ElementsAre("native"));
    ASSERT_TRUE(sdk.GetAttributionInfo());
    EXPECT_EQ(sdk.GetAttributionInfo()->campaign, "c");
    // The saved text has just the two fields that were sent. ToJson would have added the other
    // three as empty strings, so the native text is stored as it came.
    EXPECT_EQ(engine.preferences().getString(std::string(AttributionHelper::AttributionPreferenceKey)),
              R"({"attrid":"native","campaign":"c"})");
}

class RemoteConfig : public Services {
protected:
    // The answer holds exactly one pair, which the handlers below rely on when they read element
    // 0.
    static std::optional<OnlineConfigResult> answer(bool success, const char* value) {
        OnlineConfigResult r;
        r.isSuccess = success;
        OnlineParamPair pair;
        pair.key = "k";
        pair.value = value;
        r.data.push_back(pair);
        return r;
    }
    QuorinSDK::OnlineConfigDelegate note(std::string who) {
        return [this, who](const std::optional<OnlineConfigResult>& r) {
            // Records who was called, the outcome and the value in one text, so a single
            // comparison covers both order and content, as in "a:ok 1".
            heard.push_back(who + ":" +
                            (r ? (r->isSuccess ? "ok " : "failed ") + r->data.at(0).value : "none"));
        };
    }
    std::vector<std::string> heard;
};

TEST_F(RemoteConfig, WaitingHandlersAreServedByEveryAnswer) {
    sdk.getRemoteConfigAsync(note("a"));
    // An empty handler is accepted and passed over; it neither breaks the round nor stops "b"
    // behind it.
    sdk.getRemoteConfigAsync(nullptr);
    sdk.getRemoteConfigAsync(note("b"));
    EXPECT_THAT(heard, IsEmpty());

    sdk.fetchComplete(answer(true, "1"));
    // Handlers that were waiting when the first answer came stay registered, so a second answer
    // runs them again, in the order of their requests and even if it failed.
    sdk.fetchComplete(answer(false, "2"));

    EXPECT_THAT(heard, ElementsAre("a:ok 1", "b:ok 1", "a:failed 2", "b:failed 2"));
}

TEST_F(RemoteConfig, AFailingHandlerIsLoggedAndTheOthersStillRun) {
    sdk.getRemoteConfigAsync(note("a"));
    // Throws in the middle of the round. The error is logged and the round goes on to "b"; the
    // handler is not dropped, so the second answer logs the same error again.
    sdk.getRemoteConfigAsync([](const auto&) { throw std::runtime_error("handler broke"); });
    sdk.getRemoteConfigAsync(note("b"));

    sdk.fetchComplete(answer(true, "1"));
    sdk.fetchComplete(answer(true, "2"));

    EXPECT_THAT(heard, ElementsAre("a:ok 1", "b:ok 1", "a:ok 2", "b:ok 2"));
    EXPECT_THAT(log.texts(engine::LogLevel::Exception),
                ElementsAre(HasSubstr("handler broke"), HasSubstr("handler broke")));
}

TEST_F(RemoteConfig, LaterRequestIsAnsweredAtOnceWithTheKeptAnswerEvenAFailedOne) {
    sdk.fetchComplete(answer(false, "x"));
    // An answer is already kept, so the handler is called at once and does not join the waiting
    // ones. That is why the later "y" does not reach it.
    sdk.getRemoteConfigAsync(note("late"));
    sdk.fetchComplete(answer(true, "y"));

    EXPECT_THAT(heard, ElementsAre("late:failed x"));
}

TEST_F(RemoteConfig, RequestWhileANoneAnswerIsServedWaitsForTheNext) {
    // Asks again from inside its own callback while an empty answer is being served. An empty
    // answer is not kept, so "inner" has to wait, and it must not join the round in progress
    // either.
    sdk.getRemoteConfigAsync([this](const auto& r) {
        heard.push_back(r ? "outer ok" : "outer none");
        if (!r) sdk.getRemoteConfigAsync(note("inner"));
    });
    sdk.fetchComplete(std::nullopt);
    EXPECT_THAT(heard, ElementsAre("outer none"));

    // The outer handler is still waiting and runs first, then "inner". This time it gets an
    // answer, so it makes no further request.
    sdk.fetchComplete(answer(true, "z"));
    EXPECT_THAT(heard, ElementsAre("outer none", "outer ok", "inner:ok z"));
}

TEST_F(RemoteConfig, SyncAnswerOnlyForAKeptSuccessfulAnswer) {
    // Only the latest answer counts: none before the first, none after a failed one, the data
    // after a successful one. An empty answer afterwards clears it again.
    EXPECT_EQ(sdk.getRemoteConfigSync(), std::nullopt);
    sdk.fetchComplete(answer(false, "f"));
    EXPECT_EQ(sdk.getRemoteConfigSync(), std::nullopt);
    sdk.fetchComplete(answer(true, "s"));
    ASSERT_TRUE(sdk.getRemoteConfigSync());
    EXPECT_EQ(sdk.getRemoteConfigSync()->at(0).value, "s");
    sdk.fetchComplete(std::nullopt);
    EXPECT_EQ(sdk.getRemoteConfigSync(), std::nullopt);
}

TEST_F(RemoteConfig, NativeAnswerArrivesThroughTheReceiver) {
    // Lets the component's start-up run, so that the receiver exists when the message is
    // delivered.
    frames();
    sdk.getRemoteConfigAsync(note("game"));
    sendNative("onlineConfigComplete", R"({"isSuccess":true,"data":[{"key":"k","value":"v"}]})");
    frames();

    EXPECT_THAT(heard, ElementsAre("game:ok v"));
}

class Sharing : public Services {
protected:
    void share(std::string who) {
        sdk.shareFacebook(
            "https://example.invalid/x", {0x01, 0xff},
            [this, who](const std::string& text) { heard.push_back(who + " success " + text); },
            [this, who](const std::optional<State>& s) {
                heard.push_back(who + " fail " + (s ? std::to_string(s->code) + " " + s->msg : "none"));
            });
    }
    std::vector<std::string> heard;
};

TEST_F(Sharing, SendsUrlAndImageAndTheLatestPairHearsTheAnswers) {
    frames();
    share("first");
    // Replaces both handlers of the first share, although two Java calls have gone out. Answers
    // carry no mark of their request, so all three go to the second pair.
    share("second");
    // The success handler gets the fixed word "success" whatever text Java sends, this one or the
    // empty one below. The failure text, in contrast, is read as a state.
    sendNative("shareFacebookAsyncSuccess", "whatever the SDK wrote");
    sendNative("shareFacebookAsyncFail", R"({"code":5,"msg":"cancelled"})");
    sendNative("shareFacebookAsyncSuccess", "");
    frames(3);

    EXPECT_THAT(
        javaBridge.calls(),
        ElementsAre(Call{"shareFacebookAsync", {string("https://example.invalid/x"), {"byte[]", "01ff"}}},
                    Call{"shareFacebookAsync", {string("https://example.invalid/x"), {"byte[]", "01ff"}}}));
    EXPECT_THAT(heard,
                ElementsAre("second success success", "second fail 5 cancelled", "second success success"));
}

TEST_F(Sharing, AnswersWithoutHandlersAreSkipped) {
    // An answer may come before anything was shared; with no handler stored, both kinds do
    // nothing.
    sdk.shareFacebookAsyncSuccess();
    sdk.shareFacebookAsyncFail(State(1, "x"));
    // A missing URL goes to Java as null and an empty image as an empty array, not as null. Empty
    // handlers are stored like others, and the answer that follows skips them.
    sdk.shareFacebook(std::nullopt, {}, nullptr, nullptr);
    sdk.shareFacebookAsyncSuccess();
    EXPECT_THAT(javaBridge.calls(),
                ElementsAre(Call{"shareFacebookAsync", {string(std::nullopt), {"byte[]", ""}}}));
}

} // namespace
} // namespace sdktest
