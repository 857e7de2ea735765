/*
 * Checks consent requests when the current activity cannot be read: the error reaches the caller
 * before Java is called or anything is logged, yet the handlers passed in are already stored and
 * answer later events.
 */
#include "BareFixture.h"
#include "platform/java/JavaClass.h"
#include "platform/java/JavaError.h"
#include "tests/java/JavaCallLog.h"

namespace classpathtest {
namespace {

using QuorinSDKNS::QuorinSDKGoogleUMP;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;

class NoActivity : public BareFixture {
protected:
    // Clears the calls recorded on the Java side, so the emptiness check below covers this test
    // only.
    NoActivity() { consentHelper.callStatic("reset", {}); }
    java::JavaClass consentHelper{"com.quorinsdk.quorinandroidsdk.GoogleUMPHelper"};
};

TEST_F(NoActivity, ConsentRequestsFailForTheCallerBeforeAnyJavaCallAndKeepTheirHandlers) {
    QuorinSDKGoogleUMP& helper = QuorinSDKGoogleUMP::instance();
    try {
        helper.DoInit(note("initSDK"), note("success"), noteFail("fail"));
        ADD_FAILURE() << "DoInit read an activity";
    } catch (const java::JavaError& error) {
        EXPECT_THAT(error.what(), HasSubstr("currentActivity"));
    }
    EXPECT_THROW(helper.ShowPrivacyOptionsForm(note("privacy"), noteFail("privacy fail")), java::JavaError);

    EXPECT_THAT(javacalls::recordedCalls(consentHelper), IsEmpty());
    EXPECT_THAT(log.texts(), IsEmpty()); // no "call android method" line, no exception entry
    // Events are raised directly on new listeners, which shows that both failed requests left
    // their handlers in place.
    fireEveryConsentEvent();
    EXPECT_THAT(calls, ElementsAreArray(everyHandler()));
}

} // namespace
} // namespace classpathtest
