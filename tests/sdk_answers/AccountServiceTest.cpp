/*
 * Checks the account service from both ends of its bridge: what a request sends to Java, and which
 * handler runs when an answer comes back under a callback name. A request stores its success and
 * failure handlers in the service and then calls Java. An answer given to deliver() waits in a
 * queue until frame() steps the engine, so an answer test without frame() would see nothing.
 * Results are read either from the Java double's call log or from the strings that the handlers
 * append to `seen`.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "AnswersFixture.h"
#include "platform/java/JavaError.h"

namespace answerstest {
namespace {

using namespace QuorinSDKNS;

class AccountServiceTest : public AnswersFixture {
protected:
    // Answers need a target: deliver() addresses an object by name, and this adds that object with
    // its receiver. The base constructor has already run, so the engine and its scenes exist by
    // now.
    AccountServiceTest() { addReceiver(); }

    QuorinSDKUserAccount& account() { return *QuorinSDKUserAccount::instance(); }

    // A handler that writes what it receives, as JSON, into `seen` under its tag.
    template <class R>
    QuorinSDKUserAccount::Handler<R> note(std::string tag) {
        // The handler keeps a raw pointer to the fixture, so it is valid only while its test runs.
        // The next fixture replaces the service that holds it. The tag is copied. With tag "F" an
        // empty answer adds "F:none".
        return [this, tag](const std::optional<R>& record) {
            seen.push_back(tag + ":" + (record ? engine::writeJsonRecord(*record) : "none"));
        };
    }

    // Filled in the order in which handlers run, so comparing the whole vector checks order and
    // count as well as content.
    std::vector<std::string> seen;
};

struct RequestCase {
    const char* name;
    std::function<void(QuorinSDKUserAccount&)> call;
    // Compared as a whole: method name, argument types and argument values.
    Call expected;
};

TEST_F(AccountServiceTest, EachRequestMakesItsOneJavaCall) {
    // The handlers are null because only the outgoing call matters here. A login type crosses as
    // the text of its name, a bool as a Java boolean, and an empty transfer code is still sent as
    // an empty string instead of being dropped.
    const std::vector<RequestCase> cases{
        {"logout", [](auto& a) { a.Logout(); }, {"logout", {}}},
        {"sign-out", [](auto& a) { a.SignOut(nullptr, nullptr); }, {"signOut", {}}},
        {"auto login without platform",
         [](auto& a) { a.autoLoginAsync(false, nullptr, nullptr); },
         {"autoLoginAsync", {Arg{"boolean", "false"}}}},
        {"auto login with platform",
         [](auto& a) { a.autoLoginAsync(true, nullptr, nullptr); },
         {"autoLoginAsync", {Arg{"boolean", "true"}}}},
        {"check login", [](auto& a) { a.checkLoginAsync(nullptr, nullptr); }, {"checkLoginAsync", {}}},
        {"login",
         [](auto& a) { a.loginWithTypeAsync(LOGIN_TYPE::GAME_CENTER, nullptr, nullptr); },
         {"loginWithTypeAsync", {string("GAME_CENTER")}}},
        {"bind",
         [](auto& a) { a.bindWithTypeAsync(LOGIN_TYPE::DEVICE, nullptr, nullptr); },
         {"bindWithTypeAsync", {string("DEVICE")}}},
        {"unbind",
         [](auto& a) { a.unbindWithTypeAsync(LOGIN_TYPE::FACEBOOK, nullptr, nullptr); },
         {"unbindWithTypeAsync", {string("FACEBOOK")}}},
        {"user info", [](auto& a) { a.getUserInfoAsync(nullptr, nullptr); }, {"getUserInfoAsync", {}}},
        {"bind transfer code query",
         [](auto& a) { a.GetBindTransferCode(nullptr, nullptr); },
         {"getBindTransferCode", {}}},
        {"generate transfer code",
         [](auto& a) { a.GenerateTransferCode(nullptr, nullptr); },
         {"generateTransferCode", {}}},
        {"bind transfer code",
         [](auto& a) { a.BindTransferCode(Text("TC-42"), nullptr, nullptr); },
         {"bindTransferCode", {string("TC-42")}}},
        {"bind empty transfer code",
         [](auto& a) { a.BindTransferCode(Text(""), nullptr, nullptr); },
         {"bindTransferCode", {string("")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous row recorded; otherwise the second row would find two calls
        // where one is expected.
        javaBridge.callStatic("reset", {});
        c.call(account());
        EXPECT_EQ(javaCalls(), std::vector<Call>{c.expected});
    }
}

TEST_F(AccountServiceTest, SynchronousQuestionsReturnTheJavaAnswer) {
    scriptResult("isLogin", "true");
    // The number is 2^53 + 1, which a double would round to 9007199254740992, so the id has to be
    // read as a 64-bit integer. The spaces around it are accepted.
    scriptResult("getGameAccountId", " 9007199254740993 ");
    scriptResult("getSessionToken", "token-1");
    EXPECT_TRUE(account().isLogin());
    EXPECT_EQ(account().getGameAccountId(), 9007199254740993LL);
    EXPECT_EQ(account().getSessionToken(), Text("token-1"));
    // Trailing letters fail the whole conversion; the leading 12 is not taken as the answer.
    scriptResult("getGameAccountId", "12abc");
    EXPECT_THROW(account().getGameAccountId(), engine::Error);
}

TEST_F(AccountServiceTest, ALaterRequestReplacesThePairAndTakesEveryAnswer) {
    // Both requests are open when the single answer arrives. The second call has overwritten S1
    // and F1, so S2 alone hears it, although Java received both calls.
    account().loginWithTypeAsync(LOGIN_TYPE::FACEBOOK, note<LoginResult>("S1"), note<State>("F1"));
    account().loginWithTypeAsync(LOGIN_TYPE::GOOGLE_PLAY, note<LoginResult>("S2"), note<State>("F2"));
    deliver("loginWithTypeAsyncSuccess", R"({"gameAccountId":7,"loginType":"GOOGLE_PLAY"})");
    frame();
    // Keys that the answer leaves out are written with their defaults: empty text, 0 and false.
    EXPECT_EQ(
        seen,
        (std::vector<std::string>{
            R"(S2:{"gameAccountId":7,"saveGameId":"","saveId":0,"loginType":"GOOGLE_PLAY","sessionToken":"","isNew":false})"}));
    EXPECT_EQ(javaCalls(), (std::vector<Call>{{"loginWithTypeAsync", {string("FACEBOOK")}},
                                              {"loginWithTypeAsync", {string("GOOGLE_PLAY")}}}));
}

TEST_F(AccountServiceTest, AnAnswerLeavesTheHandlersInPlace) {
    account().checkLoginAsync(note<CheckLoginResult>("S"), note<State>("F"));
    // No request is made between the two answers, and each runs in its own frame. The second can
    // reach F only if running the first did not clear the slot.
    deliver("checkLoginFail", R"({"code":-3,"msg":"no session"})");
    frame();
    deliver("checkLoginFail", R"({"code":-4,"msg":"still none"})");
    frame();
    EXPECT_EQ(seen, (std::vector<std::string>{R"(F:{"code":-3,"msg":"no session"})",
                                              R"(F:{"code":-4,"msg":"still none"})"}));
}

TEST_F(AccountServiceTest, OperationsNeverShareASlot) {
    // Only the bind pair is filled. A user info answer carries the same record type as a bind
    // answer, so the type alone would not keep the two apart; the slots must be separate.
    account().bindWithTypeAsync(LOGIN_TYPE::DEVICE, note<UserInfoResult>("bind"), note<State>("bindFail"));
    deliver("unbindWithTypeAsyncSuccess", R"({"gameId":"g"})");
    deliver("getUserInfoAsyncSuccess", R"({"gameId":"g"})");
    frame();
    EXPECT_TRUE(seen.empty());
}

TEST_F(AccountServiceTest, AFailureAnswerWithAnEmptyTextCallsTheFailureHandlerWithNone) {
    auto& a = account();
    // Each operation gets its own tag, and the callbacks below come in the same order as these
    // requests. An answer wired to the wrong slot would therefore show up as a tag in the wrong
    // place.
    a.SignOut(nullptr, note<State>("signOut"));
    a.autoLoginAsync(false, nullptr, note<State>("autoLogin"));
    a.checkLoginAsync(nullptr, note<State>("checkLogin"));
    a.loginWithTypeAsync(LOGIN_TYPE::DEVICE, nullptr, note<State>("login"));
    a.bindWithTypeAsync(LOGIN_TYPE::DEVICE, nullptr, note<State>("bind"));
    a.unbindWithTypeAsync(LOGIN_TYPE::DEVICE, nullptr, note<State>("unbind"));
    a.getUserInfoAsync(nullptr, note<State>("userInfo"));
    a.GetBindTransferCode(nullptr, note<State>("getBindCode"));
    a.GenerateTransferCode(nullptr, note<State>("generateCode"));
    a.BindTransferCode("TC", nullptr, note<State>("bindCode"));
    for (const char* callback :
         {"onSignOutFailed", "autoLoginFail", "checkLoginFail", "loginWithTypeAsyncFail",
          "bindWithTypeAsyncFail", "unbindWithTypeAsyncFail", "getUserInfoAsyncFail",
          "getBindTransferCodeFail", "generateTransferCodeFail", "bindTransferCodeFail"})
        deliver(callback, Text(""));
    // One step runs all ten queued answers. An empty text still counts as an answer: the handler
    // is called without a record.
    frame();

    EXPECT_EQ(seen, (std::vector<std::string>{"signOut:none", "autoLogin:none", "checkLogin:none",
                                              "login:none", "bind:none", "unbind:none", "userInfo:none",
                                              "getBindCode:none", "generateCode:none", "bindCode:none"}));
}

TEST_F(AccountServiceTest, SignOutWithoutASuccessHandlerDropsTheSuccess) {
    // A null handler leaves its slot empty. The success answer is then dropped without an error
    // and is not diverted to F, which hears only the failure.
    account().SignOut(nullptr, note<State>("F"));
    deliver("onSignOutSuccess", R"({"code":0,"msg":"bye"})");
    deliver("onSignOutFailed", R"({"code":5,"msg":"offline"})");
    frame();
    EXPECT_EQ(seen, std::vector<std::string>{R"(F:{"code":5,"msg":"offline"})"});
}

TEST_F(AccountServiceTest, AHandlerStoredDirectlyInASlotReceivesItsAnswers) {
    // Filling the slot by hand skips the request, so no Java call is involved; the answer path
    // depends on the slot alone.
    account().getUserInfoAsyncSuccess = note<UserInfoResult>("direct");
    // The key spelled "uniqeId" is the one that is read and written back, while "uniqueId" is
    // ignored. Changing that spelling in the record would lose the value "u-1".
    deliver(
        "getUserInfoAsyncSuccess",
        R"({"gameId":"g1","gameAccountId":9007199254740993,"loginInfo":[{"platform":"google","hasLinked":true,"uniqeId":"u-1","uniqueId":"wrong"}]})");
    frame();
    EXPECT_EQ(
        seen,
        std::vector<std::string>{
            R"(direct:{"gameId":"g1","gameAccountId":9007199254740993,"saveGameId":"","saveId":0,"loginInfo":[{"platform":"google","hasLinked":true,"uniqeId":"u-1","iconUrl":"","nickName":""}]})"});
}

TEST_F(AccountServiceTest, LogoutLeavesEverySlotAlone) {
    account().GenerateTransferCode(note<GenerateTransferCodeResult>("S"), note<State>("F"));
    // Logging out does not cancel the open request: the answer that arrives afterwards still finds
    // S in its slot.
    account().Logout();
    deliver("generateTransferCodeSuccess", R"({"transferCode":"ABCD"})");
    frame();
    EXPECT_EQ(seen, std::vector<std::string>{R"(S:{"transferCode":"ABCD"})"});
}

TEST_F(AccountServiceTest, AFailingJavaCallReachesTheCallerAfterThePairIsStored) {
    // The Java call throws after both handlers are stored, so the caller gets the error and the
    // pair stays in place.
    scriptFailure("generateTransferCode", "server down");
    EXPECT_THROW(account().GenerateTransferCode(note<GenerateTransferCodeResult>("S"), note<State>("F")),
                 java::JavaError);
    // An assertion that ends the test, because the late answer below makes sense only with a
    // filled slot.
    ASSERT_TRUE(account().generateTransferCodeSuccess);
    deliver("generateTransferCodeSuccess", R"({"transferCode":"LATE"})");
    frame();
    EXPECT_EQ(seen, std::vector<std::string>{R"(S:{"transferCode":"LATE"})"});
}

TEST_F(AccountServiceTest, AServiceWithoutABridgeFailsClearly) {
    // A local service, not the shared instance. Its null bridge is reported as an engine::Error
    // for a question and for a request alike, and nothing reaches Java.
    QuorinSDKUserAccount lonely(nullptr);
    EXPECT_THROW(lonely.isLogin(), engine::Error);
    EXPECT_THROW(lonely.checkLoginAsync(nullptr, nullptr), engine::Error);
    EXPECT_TRUE(javaCalls().empty());
}

} // namespace
} // namespace answerstest
