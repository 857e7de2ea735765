/*
 * Checks consent requests when the Java listener interface is missing: creating the listener
 * throws to the caller before the call is logged, and the handlers stay stored.
 */
#include "BareFixture.h"
#include "platform/java/JavaError.h"

namespace classpathtest {
namespace {

using QuorinSDKNS::QuorinSDKGoogleUMP;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;

using NoListener = BareFixture;

TEST_F(NoListener, AListenerThatCannotBeMadeFailsForTheCallerBeforeTheCallAndKeepsTheHandlers) {
    QuorinSDKGoogleUMP& helper = QuorinSDKGoogleUMP::instance();
    try {
        helper.DoInit(note("initSDK"), note("success"), noteFail("fail"));
        ADD_FAILURE() << "DoInit made its listener";
    } catch (const java::JavaError& error) {
        EXPECT_THAT(error.what(), HasSubstr("GoogleUMPInitListener"));
    }
    EXPECT_THROW(helper.ShowPrivacyOptionsForm(note("privacy"), noteFail("privacy fail")), java::JavaError);

    EXPECT_THAT(log.texts(), IsEmpty()); // no "call android method" line, no exception entry
    // These listeners are used as plain C++ objects, so their events reach the stored handlers
    // without the missing Java interface.
    fireEveryConsentEvent();
    EXPECT_THAT(calls, ElementsAreArray(everyHandler()));
}

} // namespace
} // namespace classpathtest
