/*
 * Runs the SDK component through start-up in a test engine, frame by frame, and judges it by two
 * records: the log lines and the calls that reached Java. Start-up binds a receiver object, then
 * takes its configuration either from text authored in the scene or from a search through the
 * streaming files, and passes it on as setActivity followed by init. Answers come back as native
 * messages and open the way for delegates and pause events. The configuration text counts as
 * secret, so the log may show its length but not its content. The fixtures build on one another,
 * so the log helpers of the first serve the rest.
 */
#include "QuorinSDK/QuorinSDKConfig.h"
#include "QuorinSDK/bridge/QuorinSDKCallback.h"
#include "SdkFixture.h"
#include "platform/engine/Destroy.h"
#include "platform/engine/Scenes.h"

namespace sdktest {
namespace {

using QuorinSDKNS::InitSuccessResult;
using QuorinSDKNS::QuorinSDK;
using QuorinSDKNS::QuorinSDKConfig;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

class StartUp : public SdkFixture {
protected:
    // Builds the whole log line, prefix included, because the tests compare complete lines and not
    // just file names.
    std::string streamingPath(const std::string& name) const {
        return "filePath: " + (root / "streaming" / name).string();
    }
    // Keeps log order and repeated lines, so a test can check how often and in what sequence
    // something was logged as well as whether it was.
    std::vector<std::string> linesWith(std::string_view text) const {
        std::vector<std::string> found;
        for (const auto& line : log.texts())
            if (line.find(text) != std::string::npos) found.push_back(line);
        return found;
    }
};

// The first component claims the shared instance and moves to the kept scene; a later one gives
// way, whether it was added by hand or came with a loaded scene.
TEST_F(StartUp, FirstComponentIsTheInstanceAndSurvivesSceneLoads) {
    QuorinSDK& first = addSdk("First");
    // Held through a handle because the object is expected to be gone at the next check; the
    // handle then compares equal to nullptr, where a plain reference would dangle.
    engine::Handle<engine::SceneObject> second = &addSdk("Second").sceneObject();

    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(QuorinSDK::instance.get(), &first);
    EXPECT_TRUE(first.sceneObject().scene().isKeptScene());

    // nullptr means no authored configuration text, which differs from the empty text used further
    // down.
    loadSdkScene(nullptr);
    EXPECT_EQ(QuorinSDK::instance.get(), &first);
    EXPECT_EQ(engine.scenes().findObject("SDK"), nullptr);
}

// No child exists beforehand, so start-up has to create one and logs "add"; with a child already
// present it logs "find" instead.
TEST_F(StartUp, BindsTheReceiverToANewChildNativeInternalObject) {
    QuorinSDK& sdk = addSdk();
    frames();

    engine::SceneObject* child = sdk.sceneObject().find("NativeInternalObject");
    ASSERT_NE(child, nullptr);
    EXPECT_NE(child->getComponent<QuorinSDKNS::QuorinSDKCallback>(), nullptr);
    EXPECT_TRUE(log.contains("add NativeInternalObject"));
}

// The child is made before the first frame, so start-up finds it and attaches a receiver. The
// explicit Init finds it again and attaches another: one child, two receivers, two "find" lines
// and no "add" line.
TEST_F(StartUp, ReusesAnExistingChildAndAddsAnotherReceiverOnInit) {
    QuorinSDK& sdk = addSdk();
    engine::SceneObject::create("NativeInternalObject", &sdk.sceneObject());
    frames();
    sdk.Init();

    ASSERT_EQ(sdk.sceneObject().childCount(), 1u);
    int receivers = 0;
    // The list holds base pointers, so the cast picks out the receivers and any other component
    // adds 0.
    for (const auto& c : sdk.sceneObject().child(0).components())
        receivers += dynamic_cast<QuorinSDKNS::QuorinSDKCallback*>(c.get()) ? 1 : 0;
    EXPECT_EQ(receivers, 2);
    EXPECT_EQ(linesWith("NativeInternalObject"),
              (std::vector<std::string>{"find NativeInternalObject", "find NativeInternalObject"}));
}

// Authored text is not trimmed, unlike text read from a file. The two leading spaces, the 16
// characters of the key entry and the line feed all reach Java, which gives the 19 in the log
// line.
TEST_F(StartUp, AuthoredConfigTextGoesToJavaUnchangedAndIsNeverLogged) {
    loadSdkScene("  appKey=SECRET-42\n");
    frames();

    EXPECT_THAT(javaBridge.calls(), ElementsAre(Call{"setActivity", {activityArg}},
                                                Call{"init", {string("  appKey=SECRET-42\n")}}));
    EXPECT_THAT(linesWith("filePath: "), IsEmpty());
    EXPECT_THAT(linesWith("config: "), ElementsAre("config: <19 characters, not shown>"));
    EXPECT_THAT(linesWith("SECRET"), IsEmpty());
}

// Empty text still counts as authored: it goes to init and no file search begins. The extra frames
// give an unwanted search time to show itself, as one frame would be too few to notice it.
TEST_F(StartUp, EmptyAuthoredConfigTextIsSentAsIs) {
    loadSdkScene("");
    frames(5);

    EXPECT_THAT(javaBridge.calls(),
                ElementsAre(Call{"setActivity", {activityArg}}, Call{"init", {string("")}}));
    EXPECT_THAT(linesWith("config: "), ElementsAre("config: <0 characters, not shown>"));
    EXPECT_THAT(linesWith("filePath: "), IsEmpty());
}

// One row of the search table: what lies in the streaming folder, what should reach Java and which
// files should be tried. A file can be in `tried` without being in `files`, because the path is
// logged for missing files too.
struct SearchCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> files;
    Text sent;                      // what Java init receives; none when the SDK is never initialised
    std::vector<const char*> tried; // the file names whose "filePath: " lines appear, in order
};

class ConfigSearch : public StartUp, public testing::WithParamInterface<SearchCase> {};

// Twelve frames are enough for the initial wait and up to three reads. The exact list of tried
// paths shows where the search stopped, and the presence of `sent` selects which outcome is
// checked.
TEST_P(ConfigSearch, SendsTheFirstAcceptableFile) {
    for (const auto& [name, content] : GetParam().files)
        writeStreamingFile(name, content);
    addSdk();
    frames(12);

    std::vector<std::string> tried;
    for (const char* name : GetParam().tried)
        tried.push_back(streamingPath(name));
    EXPECT_THAT(linesWith("filePath: "), ElementsAreArray(tried));
    if (GetParam().sent) {
        const std::string size = std::to_string(GetParam().sent->size());
        EXPECT_THAT(javaBridge.calls(),
                    ElementsAre(Call{"setActivity", {activityArg}}, Call{"init", {string(GetParam().sent)}}));
        EXPECT_THAT(infoLines(), testing::IsSupersetOf({"ConfigString: <" + size + " characters, not shown>",
                                                        std::string("config load finish and callback"),
                                                        "config: <" + size + " characters, not shown>"}));
        // Files that were missing or skipped on the way leave no error; that line appears only
        // when the search ends without usable text.
        EXPECT_THAT(log.texts(engine::LogLevel::Error), IsEmpty());
        EXPECT_THAT(linesWith("SECRET"), IsEmpty());
    } else {
        // Not even setActivity is called, so the activity is handed over only once a configuration
        // has been found.
        EXPECT_THAT(javaBridge.calls(), IsEmpty());
        EXPECT_THAT(log.texts(engine::LogLevel::Error), ElementsAre("missing config file - QuorinSDKConfig"));
        EXPECT_THAT(linesWith("config load finish"), IsEmpty());
    }
}

// A missing file or one that looks like a JSON object passes the search on; a closing brace at the
// end is enough, as "a}" shows. A file with only white space ends the search with nothing sent.
// Accepted text loses its line feeds and outer white space but keeps carriage returns: " \n
// SECRET-a\r\nb\nc \n\n" first becomes "  SECRET-a\rbc " and then "SECRET-a\rbc", 11 characters.
// Inner Unicode spaces stay.
INSTANTIATE_TEST_SUITE_P(
    Files, ConfigSearch,
    testing::Values(
        SearchCase{"TxtWinsAndJsonIsNeverAsked",
                   {{"QuorinSDKConfig.txt", "SECRET-txt"}, {"QuorinSDKConfig.json", "SECRET-json"}},
                   "SECRET-txt",
                   {"QuorinSDKConfig.txt"}},
        SearchCase{"JsonObjectTextIsSkipped",
                   {{"QuorinSDKConfig.txt", " {\"k\":1}"}, {"QuorinSDKConfig.json", "SECRET-json"}},
                   "SECRET-json",
                   {"QuorinSDKConfig.txt", "QuorinSDKConfig.json"}},
        SearchCase{"TextEndingInBraceIsSkipped",
                   {{"QuorinSDKConfig.txt", "a}\n"}, {"QuorinSDKConfig", "SECRET-bare"}},
                   "SECRET-bare",
                   {"QuorinSDKConfig.txt", "QuorinSDKConfig.json", "QuorinSDKConfig"}},
        SearchCase{"LineFeedsGoCarriageReturnsStay",
                   {{"QuorinSDKConfig.json", " \n SECRET-a\r\nb\nc \n\n"}},
                   "SECRET-a\rbc",
                   {"QuorinSDKConfig.txt", "QuorinSDKConfig.json"}},
        SearchCase{"BlankFirstFileEndsTheSearch",
                   {{"QuorinSDKConfig.txt", " \n\t\n"}, {"QuorinSDKConfig.json", "SECRET-json"}},
                   std::nullopt,
                   {"QuorinSDKConfig.txt"}},
        SearchCase{"UnicodeBlankFirstFileEndsTheSearch",
                   {{"QuorinSDKConfig.txt", "\u3000\n\u00a0"}, {"QuorinSDKConfig.json", "SECRET-json"}},
                   std::nullopt,
                   {"QuorinSDKConfig.txt"}},
        SearchCase{"UnicodeWhiteSpaceAroundIsTrimmed",
                   {{"QuorinSDKConfig.txt", "\u3000 SECRET-u\u3000v\u00a0\n"}},
                   "SECRET-u\u3000v",
                   {"QuorinSDKConfig.txt"}},
        SearchCase{"ByteOrderMarkIsDropped",
                   {{"QuorinSDKConfig.txt", "\xef\xbb\xbfSECRET-bom\n"}},
                   "SECRET-bom",
                   {"QuorinSDKConfig.txt"}},
        SearchCase{"NoFileAtAll",
                   {},
                   std::nullopt,
                   {"QuorinSDKConfig.txt", "QuorinSDKConfig.json", "QuorinSDKConfig"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StartUp, SearchWaitsOneFrameBeforeTheFirstRead) {
    writeStreamingFile("QuorinSDKConfig.txt", "cfg");
    addSdk();
    frames(); // start-up: the receiver is bound, the search waits
    EXPECT_THAT(linesWith("filePath: "), IsEmpty());
    // Without this second look, the empty result above could also mean that the search never
    // started.
    frames(6);
    EXPECT_THAT(linesWith("filePath: "), ElementsAre(streamingPath("QuorinSDKConfig.txt")));
}

// The failing setActivity is still recorded, but init does not follow although its text is ready.
// The failure ends up in the log as an exception entry and does not escape from the frame.
TEST_F(StartUp, JavaFailureDuringInitEndsStartUpWithoutInit) {
    javaBridge.scriptFailure("setActivity", "no activity");
    loadSdkScene("cfg");
    frames();

    EXPECT_THAT(javaBridge.calls(), ElementsAre(Call{"setActivity", {activityArg}}));
    EXPECT_THAT(log.texts(engine::LogLevel::Exception), ElementsAre(HasSubstr("no activity")));
}

// Init neither cancels nor joins a pending search. It finds the child that start-up added and
// starts its own search, so the file is read twice and Java gets the full pair of calls twice,
// each init following its own setActivity.
TEST_F(StartUp, SecondInitWhileASearchIsPendingRunsASecondSearch) {
    writeStreamingFile("QuorinSDKConfig.txt", "appKey=7");
    QuorinSDK& sdk = addSdk();
    frames(); // the first search waits its frame
    sdk.Init();
    frames(12);

    EXPECT_THAT(linesWith("NativeInternalObject"),
                ElementsAre("add NativeInternalObject", "find NativeInternalObject"));
    EXPECT_THAT(linesWith("filePath: "),
                ElementsAre(streamingPath("QuorinSDKConfig.txt"), streamingPath("QuorinSDKConfig.txt")));
    EXPECT_THAT(linesWith("config load finish and callback"), testing::SizeIs(2));
    EXPECT_THAT(javaBridge.calls(),
                ElementsAre(Call{"setActivity", {activityArg}}, Call{"init", {string("appKey=7")}},
                            Call{"setActivity", {activityArg}}, Call{"init", {string("appKey=7")}}));
}

// The handler is stored statically and outlives the component. The direct call still logs its one
// "config load finish and callback" line, but the handler stops before it logs or forwards the
// text.
TEST_F(StartUp, StoredConfigHandlerOfADestroyedComponentDoesNothing) {
    QuorinSDK& sdk = addSdk();
    frames(); // start-up stores the handler and starts the search
    // Must come after the frame above; destroyed earlier, the component would not yet have stored
    // a handler.
    engine::destroyImmediate(sdk.sceneObject());
    QuorinSDKConfig::RunAfterReadFile(std::string("appKey=7"));

    EXPECT_THAT(linesWith("config load finish and callback"), testing::SizeIs(1));
    EXPECT_THAT(linesWith("config: "), IsEmpty());
    EXPECT_THAT(javaBridge.calls(), IsEmpty());
}

// Runs the configuration search from a plain component, so no SDK component takes part and
// whatever is seen comes from the search code itself.
class Search : public StartUp {
protected:
    Search() : host(engine::SceneObject::create("Host")->addComponent<Host>()) {}
    struct Host : engine::Component {};
    Host& host;
};

// With a null handler even the "config load finish and callback" line is absent, whereas a handler
// whose component is destroyed still gets that line.
TEST_F(Search, RunAfterReadFileWithoutAStoredHandlerDoesNothing) {
    QuorinSDKConfig::GetConfig(host, nullptr);
    QuorinSDKConfig::RunAfterReadFile(std::string("appKey=7"));

    EXPECT_THAT(linesWith("config load finish and callback"), IsEmpty());
    EXPECT_THAT(javaBridge.calls(), IsEmpty());
}

// The exact list proves that nothing is logged after the text is accepted. " appKey=7\n" is
// trimmed to "appKey=7", hence 8 characters.
TEST_F(Search, WithNoTextHandlerTheAcceptedTextIsLoggedAndHandedToNobody) {
    writeStreamingFile("cfg.txt", " appKey=7\n");
    host.startRoutine(QuorinSDKConfig::ReadStreamAssetsFile({"missing.txt", "cfg.txt"}, nullptr));
    frames(12);

    EXPECT_THAT(infoLines(), ElementsAre(streamingPath("missing.txt"), streamingPath("cfg.txt"),
                                         "ConfigString: <8 characters, not shown>"));
    EXPECT_THAT(log.texts(engine::LogLevel::Error), IsEmpty());
    EXPECT_THAT(javaBridge.calls(), IsEmpty());
}

// Starts each test with a started component that has had no answer yet. With no file to find, the
// pending search makes no Java calls of its own, and the reset drops earlier ones, so the tests
// see only what they cause.
class InitAnswer : public StartUp {
protected:
    InitAnswer() : sdk(addSdk()) {
        frames(); // start-up without any configuration file
        javaBridge.reset();
    }
    QuorinSDK& sdk;
};

// The first pause comes before the answer and is dropped. An answer with isSuccess false still
// opens the forwarding, so the later resume and pause get through.
TEST_F(InitAnswer, PauseAndResumeAreForwardedOnlyAfterTheAnswer) {
    engine.setPaused(true);
    sendNative("sdkInitSuccess", R"({"isSuccess":false,"msg":"failed"})");
    frames(3);
    engine.setPaused(false);
    engine.setPaused(true);

    EXPECT_THAT(javaBridge.calls(), ElementsAre(Call{"onResume", {}}, Call{"onPause", {}}));
    EXPECT_TRUE(log.contains("SDK init success"));
}

// The component keeps the last answer and hands it to each new delegate on the spot. Setting
// nullptr removes the second delegate; otherwise the final empty answer would reach it and it
// would read `msg` from an empty optional.
TEST_F(InitAnswer, DelegateSetAfterTheAnswerIsCalledAtOnceEachTime) {
    InitSuccessResult answer;
    answer.isSuccess = true;
    answer.msg = "ok";
    sdk.initSuccess(answer);

    std::vector<std::string> calls;
    sdk.setInitSuccessDelegate([&](const auto& r) { calls.push_back("first " + r->msg); });
    sdk.setInitSuccessDelegate([&](const auto& r) { calls.push_back("second " + r->msg); });
    sdk.setInitSuccessDelegate(nullptr);
    sdk.initSuccess(std::nullopt);

    EXPECT_THAT(calls, ElementsAre("first ok", "second ok"));
}

// Nothing is called while no answer exists. Afterwards the delegate stays registered: the JSON
// message arrives parsed, and the empty message arrives as an empty optional, not as a skipped
// call.
TEST_F(InitAnswer, DelegateSetBeforeTheAnswerIsCalledWithEveryAnswer) {
    std::vector<std::string> calls;
    sdk.setInitSuccessDelegate(
        [&](const std::optional<InitSuccessResult>& r) { calls.push_back(r ? r->ToJson() : "none"); });
    EXPECT_THAT(calls, IsEmpty());

    sendNative("sdkInitSuccess", R"({"isSuccess":true,"msg":"m"})");
    sendNative("sdkInitSuccess", "");
    frames(3);

    EXPECT_THAT(calls, ElementsAre(R"({"isSuccess":true,"msg":"m"})", "none"));
    EXPECT_THAT(linesWith("SDK init success"), testing::SizeIs(2));
}

} // namespace
} // namespace sdktest
