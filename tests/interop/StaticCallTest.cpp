/*
 * Checks static calls from native code into Java: how arguments and results are converted, how
 * Java failures become JavaError, and that threads Java did not start can call too. Most tests
 * send one value of each kind to a Java echo method and compare the text it builds, so a single
 * string shows every conversion. The failure cases share one parameterized test, which repeats the
 * failing call and then makes a good one.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/java/GamePlayer.h"
#include "platform/java/JavaClass.h"
#include "platform/java/JavaError.h"

namespace {

using java::JavaClass;
using java::JavaError;
using java::JavaValue;
using Text = std::optional<std::string>;

const char* threadsClass = "com.quellhaven.tests.JavaThreads";

JavaValue text(std::optional<std::string> value) {
    return JavaValue(std::move(value));
}

// name, then a NUL and "x".
std::string withNul(std::string name) {
    // Appended as a character because a string literal passed as a C string would end at the NUL.
    // withNul("answerNull") has 12 characters: the 10 of the name, the NUL and the x.
    name.push_back('\0');
    return name + "x";
}

// One argument of each kind, in the order that echo takes them. Only the first and last vary;
// without an object, the last is a null one.
std::vector<JavaValue> echoArgs(Text first, java::JavaObject object = {}) {
    return {text(std::move(first)), std::int32_t{-42}, true, 0.5f, java::JavaBytes{0, 7, 255}, object};
}

TEST(StaticCall, ArgumentsReachJavaWithTheirJavaTypes) {
    JavaClass threads(threadsClass);
    // The byte array is echoed as its length and then its values, so {0, 7, 255} reads 3:0:7:255.
    // An absent text appears as null without quotes, which tells it apart from the text 'null'.
    EXPECT_EQ(threads.callStaticString("echo", echoArgs("hi")), Text("'hi' -42 true 0.5 3:0:7:255 null"));
    EXPECT_EQ(threads.callStaticString("echo", echoArgs(std::nullopt)),
              Text("null -42 true 0.5 3:0:7:255 null"));
}

TEST(StaticCall, TextsCrossAsUtf16BothWays) {
    JavaClass threads(threadsClass);
    // The explicit length 7 covers e (1 byte), e acute (2) and the emoji (4). Java sees six UTF-16
    // units: 65, e9, the surrogate pair d83d de00, 0 for the NUL and 78 for x. The NUL is added
    // separately and must not cut the text short.
    const std::string sent = std::string("e\xc3\xa9\xf0\x9f\x98\x80", 7) + std::string(1, '\0') + "x";
    EXPECT_EQ(threads.callStaticString("codeUnits", {text(sent)}), Text("6 65 e9 d83d de00 0 78"));
    EXPECT_EQ(threads.callStaticString("fromCodeUnits", {text("d83d de00 e9")}),
              Text("\xf0\x9f\x98\x80\xc3\xa9"));
    // The byte ff cannot occur in UTF-8, so it arrives as the single replacement character fffd.
    EXPECT_EQ(threads.callStaticString("codeUnits", {text("\xff")}), Text("1 fffd"));
}

TEST(StaticCall, LongTextsCrossWhole) {
    JavaClass threads(threadsClass);
    std::string accented;
    for (int i = 0; i < 300; ++i)
        accented += "\xc3\xa9";
    // Long texts whose byte and unit counts differ in different ways: 1000 plain bytes; 300
    // accented letters and an emoji, which are 604 bytes but 302 UTF-16 units; and 602 bytes with
    // a NUL near the end.
    const std::string texts[] = {std::string(1000, 'a'), accented + "\xf0\x9f\x98\x80",
                                 std::string(600, 'b') + std::string(1, '\0') + "c"};
    for (const std::string& sent : texts)
        EXPECT_EQ(threads.callStaticString("echo", echoArgs(sent)),
                  Text("'" + sent + "' -42 true 0.5 3:0:7:255 null"));
}

TEST(StaticCall, JavaNullResultIsNone) {
    EXPECT_EQ(JavaClass(threadsClass).callStaticString("answerNull", {}), std::nullopt);
}

TEST(StaticCall, BooleanResultAndObjectArguments) {
    JavaClass threads(threadsClass);
    // A null object and an absent text both reach Java as plain null.
    EXPECT_TRUE(threads.callStaticBool("isNull", {java::JavaObject()}));
    EXPECT_TRUE(threads.callStaticBool("isNull", {text(std::nullopt)}));
    // install sets the activity that currentActivity() reads below; its name, main, is what echo
    // prints for the object.
    JavaClass("com.quellhaven.tests.FakeActivity").callStatic("install", {text("main")});
    const java::JavaObject activity = java::GamePlayer::currentActivity();
    ASSERT_FALSE(activity.isNull());
    EXPECT_FALSE(threads.callStaticBool("isNull", {activity}));
    EXPECT_EQ(threads.callStaticString("echo", echoArgs("a", activity)),
              Text("'a' -42 true 0.5 3:0:7:255 main"));
}

TEST(StaticCall, EmptyActivityFieldReadsAsNullObject) {
    // Installing with an absent name empties the field, so this test does not depend on what an
    // earlier one installed.
    JavaClass("com.quellhaven.tests.FakeActivity").callStatic("install", {text(std::nullopt)});
    EXPECT_TRUE(java::GamePlayer::currentActivity().isNull());
}

// A call that must fail, with the exact Java class of the error and a part of its message. The
// call is stored as a function so that it runs inside the test, where the error can be caught and
// the call repeated.
struct FailureCase {
    const char* name;
    std::function<void()> call;
    const char* javaClass;
    const char* messagePart;
};

class StaticCallFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(StaticCallFailure, BecomesJavaErrorAndTheNextCallWorks) {
    const FailureCase& failure = GetParam();
    for (int attempt = 0; attempt < 2;
         ++attempt) { // a failure is not remembered as a success, nor the reverse
        try {
            failure.call();
            ADD_FAILURE() << "no error on attempt " << attempt;
        } catch (const JavaError& error) {
            EXPECT_EQ(error.javaClass(), failure.javaClass);
            EXPECT_NE(error.javaMessage().find(failure.messagePart), std::string::npos)
                << error.javaMessage();
            // what() must name the Java class too, for code that catches the error only as a
            // standard exception.
            EXPECT_NE(std::string(error.what()).find(failure.javaClass), std::string::npos);
        }
    }
    // JNI forbids most calls while a Java exception is pending, so a good call on the same thread
    // shows that the failure was cleared.
    EXPECT_EQ(JavaClass(threadsClass).callStaticString("echo", echoArgs("next")),
              Text("'next' -42 true 0.5 3:0:7:255 null"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StaticCallFailure,
    testing::Values(
        FailureCase{"Thrown", [] { JavaClass(threadsClass).callStatic("fail", {text("boom")}); },
                    "java.lang.UnsupportedOperationException", "boom"},
        FailureCase{"MissingClass", [] { JavaClass("com.quellhaven.tests.Missing"); },
                    "java.lang.NoClassDefFoundError", "com/quellhaven/tests/Missing"},
        FailureCase{"MissingMethod", [] { JavaClass(threadsClass).callStatic("nothing", {}); },
                    "java.lang.NoSuchMethodException", "nothing()"},
        FailureCase{"WrongArgumentTypes",
                    [] { JavaClass(threadsClass).callStatic("fail", {std::int32_t{1}}); },
                    "java.lang.NoSuchMethodException", "fail(int)"},
        FailureCase{"WrongResultType", [] { JavaClass(threadsClass).callStaticBool("answerNull", {}); },
                    "java.lang.NoSuchMethodException", "static boolean"},
        FailureCase{"MissingField",
                    [] { JavaClass(std::string(java::GamePlayer::className)).getStaticObject("nothing"); },
                    "java.lang.NoSuchFieldError", "nothing"},
        // A name is taken whole: one with a NUL names nothing, rather than what comes before the NUL.
        FailureCase{"NulInClassName", [] { JavaClass(withNul(threadsClass)); },
                    "java.lang.IllegalArgumentException", "com.quellhaven.tests.JavaThreads\\0x"},
        FailureCase{"NulInMethodName",
                    [] { JavaClass(threadsClass).callStaticString(withNul("answerNull"), {}); },
                    "java.lang.IllegalArgumentException", "answerNull\\0x"},
        FailureCase{"NulInFieldName",
                    [] {
                        // Cut at the NUL, this name would become plain currentActivity, which is
                        // why an error is required here and not just any result.
                        JavaClass(std::string(java::GamePlayer::className))
                            .getStaticObject(withNul("currentActivity"));
                    },
                    "java.lang.IllegalArgumentException", "currentActivity\\0x"},
        FailureCase{"NulInFieldType",
                    [] {
                        // Here the field name is plain and the NUL sits in the third argument, the
                        // field's type, which is checked in the same way.
                        JavaClass(std::string(java::GamePlayer::className))
                            .setStaticObject("currentActivity", java::JavaObject(),
                                             withNul("java.lang.Object"));
                    },
                    "java.lang.IllegalArgumentException", "java.lang.Object\\0x"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST(StaticCall, ThreadsThatJavaDidNotStartAreAttached) {
    Text answer;
    // JNI can be used only from a thread attached to the JVM, and nothing here attaches this one
    // explicitly, so the call has to do it. answer is read only after the join.
    std::thread caller([&] { answer = JavaClass(threadsClass).callStaticString("echo", echoArgs("t")); });
    caller.join();
    EXPECT_EQ(answer, Text("'t' -42 true 0.5 3:0:7:255 null"));
}

} // namespace
