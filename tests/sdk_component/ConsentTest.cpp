/*
 * Exercises consent handling along its two routes into Java. QuorinSDKGoogleUMP calls the consent
 * helper class and hands it listener objects; their events arrive on a Java thread, wait in the
 * main-thread dispatcher and run the stored handlers at the next frame. QuorinSDK calls the bridge
 * class instead and gets its answers as native messages, which need the start-up frame to have run
 * first. The routes also differ on failure: the helper logs Java errors, while the form call of
 * the SDK component throws them to its caller.
 */
#include <thread>

#include "QuorinSDK/QuorinSDKGoogleUMP.h"
#include "SdkFixture.h"
#include "platform/engine/Destroy.h"
#include "platform/engine/Scenes.h"
#include "platform/java/JavaError.h"

namespace sdktest {
namespace {

using QuorinSDKNS::QuorinSDK;
using QuorinSDKNS::QuorinSDKGoogleUMP;
using QuorinSDKNS::State;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// Expected listener arguments pair the Java interface name with a fixed text, so the tests check
// which kind of listener was passed, not which instance.
const Arg initListenerArg{"com.quorinsdk.quorinandroidsdk.GoogleUMPHelper$GoogleUMPInitListener", "listener"};
const Arg privacyListenerArg{"com.quorinsdk.quorinandroidsdk.GoogleUMPHelper$GoogleUMPPrivacyListener",
                             "listener"};

class ConsentHelper : public SdkFixture {
protected:
    // Fires listener events from a Java thread; "ok" or what the Java caller saw.
    std::string fireInit(int index, const char* events) const {
        // `index` picks the listener by the order of the DoInit calls, from 0. Events are
        // separated by semicolons, and a failure carries its code and message after colons:
        // "onUMPGatherFailed:3:no form" gives 3 and "no form", while the word null as message
        // arrives as no text.
        return *consentHelper.javaClass().callStaticString("fireInit", {index, Text(events)});
    }
    std::string firePrivacy(int index, const char* events) const {
        return *consentHelper.javaClass().callStaticString("firePrivacy", {index, Text(events)});
    }
    // Handlers that note what reached them and on which thread.
    QuorinSDKGoogleUMP::Action note(std::string what) {
        // The handler keeps a pointer to the fixture, so it may run only while the test object
        // lives.
        return [this, what] {
            calls.push_back(what);
            threads.push_back(std::this_thread::get_id());
        };
    }
    QuorinSDKGoogleUMP::FailAction noteFail(std::string what) {
        return [this, what](std::int32_t code, const Text& message) {
            // A missing message is written as "<null>", which keeps it apart from an empty one.
            calls.push_back(what + " " + std::to_string(code) + " " + message.value_or("<null>"));
            threads.push_back(std::this_thread::get_id());
        };
    }

    std::vector<std::string> calls;
    // Grows once for each run of a handler made by note or noteFail; text pushed to `calls`
    // directly adds nothing here.
    std::vector<std::thread::id> threads;
};

TEST_F(ConsentHelper, InstanceCreatesOneObjectKeptAcrossSceneLoads) {
    QuorinSDKGoogleUMP& first = QuorinSDKGoogleUMP::instance();
    QuorinSDKGoogleUMP& again = QuorinSDKGoogleUMP::instance();

    EXPECT_EQ(&first, &again);
    EXPECT_EQ(first.sceneObject().name(), "QuorinSDKGoogleUMP");
    EXPECT_TRUE(first.sceneObject().scene().isKeptScene());
    // Exactly one root shows that the second instance() call added no object, and also that the
    // fixture's dispatcher is not in the kept scene.
    EXPECT_EQ(engine.scenes().keptScene().roots().size(), 1u);
}

TEST_F(ConsentHelper, PlacedSecondHelperDestroysItsObjectAtTheEndOfTheFrame) {
    QuorinSDKGoogleUMP& first = QuorinSDKGoogleUMP::instance();
    engine::Handle<engine::SceneObject> placed = engine::SceneObject::create("Placed");
    placed->addComponent<QuorinSDKGoogleUMP>();

    // Destruction is deferred: the handle still points to the object right after the component is
    // added and compares equal to null only once the frame has ended.
    EXPECT_NE(placed, nullptr);
    frames();
    EXPECT_EQ(placed, nullptr);
    EXPECT_EQ(&QuorinSDKGoogleUMP::instance(), &first);
}

TEST_F(ConsentHelper, HelperOfAnUnloadedSceneIsReplacedWithEmptySlots) {
    QuorinSDKGoogleUMP& placed = engine::SceneObject::create("Placed")->addComponent<QuorinSDKGoogleUMP>();
    // A component placed by hand becomes the instance, so instance() creates nothing here.
    EXPECT_EQ(&QuorinSDKGoogleUMP::instance(), &placed);
    placed.DoInit(note("initSDK"), note("success"), noteFail("fail"));

    // The scene description names its components by text, so the type has to be registered before
    // the load. The new scene needs a dispatcher of its own because the fixture's one belongs to
    // the scene being replaced.
    engine.components().add<engine::MainThreadDispatcher>("MainThreadDispatcher");
    engine.scenes().loadSingle(
        "Next", engine::Json::array(
                    {{{"name", "Dispatcher"}, {"components", {{{"type", "MainThreadDispatcher"}}}}}}));
    // The listener from before the load still works for Java, but `placed` is gone with its scene
    // and must not be used any more.
    EXPECT_EQ(fireInit(0, "onInitSDK;onUMPGatherSuccess"), "ok");
    frames();

    EXPECT_THAT(calls, IsEmpty());
    // Nothing in the test asks for the instance after the load, so handling the event is what
    // created this replacement. Its handler slots are empty, which is why no call was noted.
    EXPECT_NE(engine.scenes().keptScene().findRoot("QuorinSDKGoogleUMP"), nullptr);
}

struct SettingCase {
    const char* name;
    std::function<void(QuorinSDKGoogleUMP&)> call;
    // The method name in here also yields the expected log line, so a case states it once.
    Call expected;
};

class ConsentSetting : public ConsentHelper, public testing::WithParamInterface<SettingCase> {};

TEST_P(ConsentSetting, GoesToTheConsentHelperClassOnly) {
    GetParam().call(QuorinSDKGoogleUMP::instance());

    EXPECT_THAT(consentHelper.calls(), ElementsAre(GetParam().expected));
    EXPECT_THAT(javaBridge.calls(), IsEmpty());
    EXPECT_THAT(infoLines(), ElementsAre("call android method " + GetParam().expected.method + ";"));
}

// The two device id cases keep an empty id and a missing id apart: Java must receive an empty
// string for one and null for the other.
INSTANTIATE_TEST_SUITE_P(Table, ConsentSetting,
                         testing::Values(SettingCase{"SetEuropean",
                                                     [](auto& h) { h.SetEuropean(true); },
                                                     {"setEuropean", {{"boolean", "true"}}}},
                                         SettingCase{"SetForceTesting",
                                                     [](auto& h) { h.SetForceTesting(false); },
                                                     {"setForceTesting", {{"boolean", "false"}}}},
                                         SettingCase{"SetDebugGeography",
                                                     [](auto& h) { h.SetDebugGeography(true); },
                                                     {"setDebugGeography", {{"boolean", "true"}}}},
                                         SettingCase{"AddTestDeviceHashedIdEmpty",
                                                     [](auto& h) { h.AddTestDeviceHashedId(""); },
                                                     {"addTestDeviceHashedId", {string("")}}},
                                         SettingCase{"AddTestDeviceHashedIdNone",
                                                     [](auto& h) { h.AddTestDeviceHashedId(std::nullopt); },
                                                     {"addTestDeviceHashedId", {string(std::nullopt)}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConsentHelper, QueriesAnswerTheJavaResult) {
    // Results are scripted as text even for a boolean method; "true" comes back as the boolean.
    consentHelper.scriptResult("getUMPParameters", "{\"gdpr\":1}");
    consentHelper.scriptResult("isPrivacyOptionsRequired", "true");
    QuorinSDKGoogleUMP& helper = QuorinSDKGoogleUMP::instance();

    EXPECT_EQ(helper.GetUMPParameters(), Text("{\"gdpr\":1}"));
    EXPECT_TRUE(helper.isPrivacyOptionsRequired());
}

TEST_F(ConsentHelper, FailingJavaCallsAreLoggedAndAnswerTheDefault) {
    // Each query has a usable result scripted before its failure. The null and false expected
    // below therefore come from the error handling and not from an unscripted double.
    consentHelper.scriptResult("getUMPParameters", "params");
    consentHelper.scriptFailure("getUMPParameters", "ump broke");
    consentHelper.scriptResult("isPrivacyOptionsRequired", "true");
    consentHelper.scriptFailure("isPrivacyOptionsRequired", "query broke");
    consentHelper.scriptFailure("setEuropean", "setting broke");
    QuorinSDKGoogleUMP& helper = QuorinSDKGoogleUMP::instance();

    EXPECT_EQ(helper.GetUMPParameters(), std::nullopt);
    EXPECT_FALSE(helper.isPrivacyOptionsRequired());
    // A setter has no answer that could show the failure, so the log is its only trace.
    EXPECT_NO_THROW(helper.SetEuropean(true));

    // Three calls give two entries each: the line announcing the call, then the exception. The
    // announcement is written first, so it is there even when Java fails.
    ASSERT_EQ(log.entries.size(), 6u);
    EXPECT_EQ(log.entries[0].text, "call android method getUMPParameters;");
    EXPECT_EQ(log.entries[1].level, engine::LogLevel::Exception);
    EXPECT_THAT(log.entries[1].text, HasSubstr("ump broke"));
    EXPECT_EQ(log.entries[2].text, "call android method isPrivacyOptionsRequired;");
    EXPECT_THAT(log.entries[3].text, HasSubstr("query broke"));
    EXPECT_EQ(log.entries[4].text, "call android method setEuropean;");
    EXPECT_THAT(log.entries[5].text, HasSubstr("setting broke"));
}

TEST_F(ConsentHelper, DoInitHandsJavaTheActivityAndAListener) {
    QuorinSDKGoogleUMP::instance().DoInit(note("initSDK"), note("success"), noteFail("fail"));
    QuorinSDKGoogleUMP::instance().ShowPrivacyOptionsForm(note("privacy"), noteFail("privacy fail"));

    EXPECT_THAT(consentHelper.calls(),
                ElementsAre(Call{"doInit", {activityArg, initListenerArg}},
                            Call{"showPrivacyOptionsForm", {activityArg, privacyListenerArg}}));
    EXPECT_THAT(infoLines(),
                ElementsAre("call android method doInit;", "call android method showPrivacyOptionsForm;"));
}

TEST_F(ConsentHelper, EventsRunOnTheMainThreadAtTheNextUpdateInQueueOrder) {
    QuorinSDKGoogleUMP::instance().DoInit(note("initSDK"), note("success"), noteFail("fail"));
    QuorinSDKGoogleUMP::instance().ShowPrivacyOptionsForm(note("privacy"), noteFail("privacy fail"));
    // Queued straight into the dispatcher ahead of the Java events, to show that those share one
    // queue with other work and do not overtake it.
    engine::MainThreadDispatcher::enqueue([this] { calls.push_back("queued before"); });

    // "ok" means the Java caller returned without an error although no handler has run yet; the
    // events are only queued at this point.
    EXPECT_EQ(fireInit(0, "onInitSDK;onUMPGatherFailed:3:no form;onUMPGatherSuccess"), "ok");
    EXPECT_EQ(firePrivacy(0, "onFailed:-7:null;onSuccess"), "ok");
    EXPECT_THAT(calls, IsEmpty());
    frames();

    EXPECT_THAT(calls, ElementsAre("queued before", "initSDK", "fail 3 no form", "success",
                                   "privacy fail -7 <null>", "privacy"));
    // The test's own thread steps the frames, so it is the main thread here. An id from the firing
    // Java thread would mean that a handler ran inside the event call.
    for (const auto& id : threads)
        EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(ConsentHelper, EventsOfAnEarlierRequestReachTheLatestHandlers) {
    QuorinSDKGoogleUMP& helper = QuorinSDKGoogleUMP::instance();
    helper.DoInit(note("first initSDK"), note("first success"), noteFail("first fail"));
    // The second request replaces the whole set of handlers, including the success handler with
    // none. A success event is then skipped and does not fall back to "first success".
    helper.DoInit(note("second initSDK"), nullptr, noteFail("second fail"));

    // Listener 0 belongs to the first request, yet its event ends in "second initSDK": handlers
    // are looked up in the helper and are not bound to the listener.
    fireInit(0, "onInitSDK;onUMPGatherSuccess");
    fireInit(1, "onUMPGatherSuccess;onUMPGatherFailed:1:m");
    frames();

    EXPECT_THAT(calls, ElementsAre("second initSDK", "second fail 1 m"));
}

TEST_F(ConsentHelper, FailedRequestKeepsItsHandlers) {
    // The failure is logged and not thrown. The handlers stay stored, and the double still has the
    // listener, so a later event gets through.
    consentHelper.scriptFailure("doInit", "no consent sdk");
    QuorinSDKGoogleUMP::instance().DoInit(note("initSDK"), nullptr, nullptr);

    EXPECT_THAT(log.texts(engine::LogLevel::Exception), ElementsAre(HasSubstr("no consent sdk")));
    fireInit(0, "onInitSDK");
    frames();
    EXPECT_THAT(calls, ElementsAre("initSDK"));
}

TEST_F(ConsentHelper, EventWithoutDispatcherFailsForTheJavaCallerAndIsLost) {
    QuorinSDKGoogleUMP::instance().DoInit(note("initSDK"), nullptr, nullptr);
    // Destroyed at once and not at the end of a frame, because the event is fired before another
    // frame runs.
    engine::destroyImmediate(*dispatcher);

    EXPECT_THAT(fireInit(0, "onInitSDK"), HasSubstr("java.lang.RuntimeException"));
    // A new dispatcher does not bring the event back: it was refused when fired and was not kept
    // for later. The handle is set again so that it points to a live object.
    dispatcher = engine::SceneObject::create("Dispatcher");
    dispatcher->addComponent<engine::MainThreadDispatcher>();
    frames(2);
    EXPECT_THAT(calls, IsEmpty());
}

class SdkConsent : public SdkFixture {
protected:
    // The component is only added here; its start-up waits for the first frame, so tests that
    // expect native messages must step one first.
    SdkConsent() : sdk(addSdk()) {}
    QuorinSDK& sdk;
};

TEST_F(SdkConsent, MembersForwardToTheSdkBridgeClass) {
    javaBridge.scriptResult("getUMPParameters", "ump");
    javaBridge.scriptResult("isPrivacyOptionsRequired", "true");

    EXPECT_EQ(sdk.GetUMPParameters(), Text("ump"));
    EXPECT_TRUE(sdk.IsPrivacyOptionsRequired());
    // This member sends an int, whereas the consent helper's method of the same name sends a
    // boolean.
    sdk.SetDebugGeography(1);
    // The form call takes no activity and no listener; its answer comes back later as a native
    // message.
    sdk.ShowPrivacyOptionsForm(nullptr);

    EXPECT_THAT(javaBridge.calls(),
                ElementsAre(Call{"getUMPParameters", {}}, Call{"isPrivacyOptionsRequired", {}},
                            Call{"setDebugGeography", {{"int", "1"}}}, Call{"showPrivacyOptionsForm", {}}));
    EXPECT_THAT(consentHelper.calls(), IsEmpty());
}

TEST_F(SdkConsent, EveryFormAnswerReachesTheLatestHandler) {
    frames(); // start-up binds the receiver
    std::vector<std::string> answers;
    sdk.ShowPrivacyOptionsForm([&](const auto&) { answers.push_back("replaced"); });
    // Replaces the handler stored just before. An answer does not use it up, so three messages
    // reach the same handler, and the empty text arrives as no state.
    sdk.ShowPrivacyOptionsForm([&](const std::optional<State>& s) {
        answers.push_back(s ? std::to_string(s->code) + " " + s->msg : "none");
    });
    sendNative("onShowPrivacyOptionsForm", R"({"code":2,"msg":"shown"})");
    sendNative("onShowPrivacyOptionsForm", R"({"code":3,"msg":"again"})");
    sendNative("onShowPrivacyOptionsForm", "");
    frames(3);

    EXPECT_THAT(answers, ElementsAre("2 shown", "3 again", "none"));
}

TEST_F(SdkConsent, FailingFormCallReachesTheCallerWithTheHandlerStored) {
    javaBridge.scriptFailure("showPrivacyOptionsForm", "form broke");
    int called = 0;

    // The handler is stored before Java is called, so it remains in place although the call
    // throws. Calling the callback member directly proves it without a native message.
    EXPECT_THROW(sdk.ShowPrivacyOptionsForm([&](const auto&) { ++called; }), java::JavaError);
    sdk.CallbackShowPrivacyOptionsForm(State(0, ""));
    EXPECT_EQ(called, 1);
}

} // namespace
} // namespace sdktest
