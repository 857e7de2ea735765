// How a static call chooses its Java method, call after call: the choice is kept per class, name, argument
// types and result, so each case runs several times, in different orders and on several threads.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <thread>

#include "platform/java/JavaClass.h"
#include "platform/java/JavaError.h"

namespace {

using java::JavaClass;
using java::JavaError;
using java::JavaObject;
using java::JavaValue;
using Text = std::optional<std::string>;

constexpr const char* overloads = "com.quellhaven.tests.Overloads";

JavaValue text(Text value) {
    return JavaValue(std::move(value));
}

// A new Animal, Cat or Kitten of the Overloads class.
JavaObject newObject(const char* kind) {
    // make leaves the new object in the static field made, and the next make replaces it, so each
    // object is fetched before another is created.
    const JavaClass owner(overloads);
    owner.callStatic("make", {text(kind)});
    return owner.getStaticObject("made");
}

// One call and the answer that proves which method ran: the Java methods reply with their own
// signature. owner is the class the call names, which need not be the one that declares the
// method: family called on Kitten answers family(Cat).
struct Choice {
    const char* name;
    const char* owner;
    const char* method;
    std::function<std::vector<JavaValue>()> args;
    const char* chosen;
};

std::vector<Choice> choices() {
    const JavaObject animal = newObject("Animal");
    const JavaObject cat = newObject("Cat");
    const JavaObject kitten = newObject("Kitten");
    // Wraps the values in a closure that returns a fresh copy each time, so a row can be called
    // again and again, also from several threads at once, without one call using up another's
    // arguments.
    const auto args = [](std::vector<JavaValue> values) { return [values] { return values; }; };
    // Neighbouring rows differ in one respect, to pin down one rule each. A Kitten goes to
    // animal(Cat) because that is the closest type that accepts it, while an Animal fits only
    // animal(Animal). For kind, the argument decides before the declaring class does: text called
    // on Cat runs the inherited Animal.kind(String), since String is more specific than the Object
    // that Cat's own kind takes. A row's expected text must match the Java reply exactly.
    return {
        {"Text", overloads, "pick", args({text("a")}), "pick(String)"},
        {"Int", overloads, "pick", args({std::int32_t{1}}), "pick(int)"},
        {"Bool", overloads, "pick", args({true}), "pick(boolean)"},
        {"Float", overloads, "pick", args({0.5f}), "pick(float)"},
        {"Bytes", overloads, "pick", args({java::JavaBytes{1, 2}}), "pick(byte[])"},
        {"Object", overloads, "pick", args({animal}), "pick(Object)"},
        {"TextAndInt", overloads, "pick", args({text("a"), std::int32_t{2}}), "pick(String, int)"},
        {"NoneTextAndInt", overloads, "pick", args({text(std::nullopt), std::int32_t{2}}),
         "pick(String, int)"},
        {"ObjectAndInt", overloads, "pick", args({cat, std::int32_t{2}}), "pick(Object, int)"},
        {"Subclass", overloads, "animal", args({kitten}), "animal(Cat)"},
        {"BaseClass", overloads, "animal", args({animal}), "animal(Animal)"},
        {"ExactClass", overloads, "animal", args({cat}), "animal(Cat)"},
        {"NoneText", overloads, "nullable", args({text(std::nullopt)}), "nullable(String)"},
        {"NullObject", overloads, "nullable", args({JavaObject()}), "nullable(String)"},
        {"Inherited", "com.quellhaven.tests.Overloads$Kitten", "family", args({}), "family(Cat)"},
        {"OwnHidesBase", "com.quellhaven.tests.Overloads$Cat", "own", args({text("a")}), "Cat.own(String)"},
        {"BaseOwn", "com.quellhaven.tests.Overloads$Animal", "own", args({text("a")}), "Animal.own(String)"},
        {"NearestOwn", "com.quellhaven.tests.Overloads$Kitten", "own", args({text("a")}), "Cat.own(String)"},
        {"InheritedMoreSpecific", "com.quellhaven.tests.Overloads$Cat", "kind", args({text("a")}),
         "Animal.kind(String)"},
        {"OwnLessSpecific", "com.quellhaven.tests.Overloads$Cat", "kind", args({cat}), "Cat.kind(Object)"},
        {"NotAmbiguousForText", overloads, "textOrBytes", args({text("a")}), "textOrBytes(String)"},
        {"NotAmbiguousForBytes", overloads, "textOrBytes", args({java::JavaBytes{1}}), "textOrBytes(byte[])"},
    };
}

// "name: chosen" for each choice whose call answered something else, run in the given order.
std::vector<std::string> wrongChoices(const std::vector<Choice>& table, bool reversed) {
    std::vector<std::string> wrong;
    for (std::size_t i = 0; i < table.size(); ++i) {
        // With the 22 rows of choices(), a reversed run starts at row 21 and ends at row 0.
        // Overloads of one name then meet their argument types in the opposite order, so a kept
        // choice that ignored the types would give a wrong answer in one of the directions.
        const Choice& choice = table[reversed ? table.size() - 1 - i : i];
        // The class is opened anew for each row, so a choice that carries over between rows does
        // not depend on keeping one handle.
        const Text answer = JavaClass(choice.owner).callStaticString(choice.method, choice.args());
        // Optionals are compared, so a Java null never equals the expected text; it is reported as
        // <null>.
        if (answer != Text(choice.chosen))
            wrong.push_back(std::string(choice.name) + ": " + answer.value_or("<null>"));
    }
    return wrong;
}

TEST(MethodChoice, MostSpecificFitForEachArgumentTypeEveryTime) {
    const std::vector<Choice> table = choices();
    // The third pass repeats the first order after the reversed one, when the choices for all rows
    // have already been made twice.
    for (bool reversed : {false, true, false})
        EXPECT_EQ(wrongChoices(table, reversed), std::vector<std::string>()) << "reversed " << reversed;
}

TEST(MethodChoice, HoldsOnThreadsThatComeAndGo) {
    const std::vector<Choice> table = choices();
    std::vector<std::string> wrong;
    // First seen on a thread that ends (and is detached) before the main thread makes the same calls.
    std::thread([&] { wrong = wrongChoices(table, true); }).join();
    EXPECT_EQ(wrong, std::vector<std::string>());
    EXPECT_EQ(wrongChoices(table, false), std::vector<std::string>());

    // Guards wrong, which the four callers append to. The table needs no lock because they only
    // read it.
    std::mutex wrongLock;
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop changes it while earlier threads may still be
        // running; the rest is shared by reference and outlives the threads through the joins
        // below.
        callers.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                // Directions alternate by thread and round: in round 0, threads 0 and 2 go
                // forwards while 1 and 3 go backwards, and in round 1 they swap. Different
                // overloads are therefore looked up side by side.
                const std::vector<std::string> seen = wrongChoices(table, (t + round) % 2 == 1);
                // Taken only after the calls are done, so that the lock does not make the Java
                // calls run one after another.
                std::lock_guard lock(wrongLock);
                wrong.insert(wrong.end(), seen.begin(), seen.end());
            }
        });
    }
    // All callers must be joined before wrong is read without the lock, and before the threads are
    // destroyed: destroying a joinable std::thread ends the process.
    for (std::thread& caller : callers)
        caller.join();
    EXPECT_EQ(wrong, std::vector<std::string>());
}

// The Java exception's class and message, or "no error".
std::string failureOf(const std::function<void()>& call) {
    // Only JavaError is turned into text; another kind of exception passes through and fails the
    // test. A call that succeeds gives "no error", which lacks the exception prefix the callers
    // look for.
    try {
        call();
    } catch (const JavaError& error) {
        return error.javaClass() + ": " + error.javaMessage();
    }
    return "no error";
}

TEST(MethodChoice, NoFitFailsEveryTimeAlsoAfterAFitForOtherTypes) {
    const JavaClass owner(overloads);
    struct NoFit {
        const char* name;
        std::function<void()> call;
        const char* message;
    };
    // The wanted result type takes part in the choice as much as the arguments do: pick(String)
    // exists, yet asking for a boolean result finds nothing, and flag is refused both as text and
    // as void. The message shows the signature that was looked for, with an absent text written as
    // null because it has no type of its own.
    const std::vector<NoFit> cases{
        {"IntIsNotBoxed", [&] { owner.callStaticString("boxedOnly", {std::int32_t{1}}); },
         "static java.lang.String com.quellhaven.tests.Overloads.boxedOnly(int)"},
        {"NoneFitsNoPrimitive", [&] { owner.callStaticString("primitiveOnly", {text(std::nullopt)}); },
         "primitiveOnly(null)"},
        {"UnrelatedClass", [&] { owner.callStaticString("animal", {text("a")}); },
         "animal(java.lang.String)"},
        {"OtherResultType", [&] { owner.callStaticBool("pick", {text("a")}); }, "static boolean"},
        {"OtherResultTypeBack", [&] { owner.callStaticString("flag", {text("a")}); },
         "static java.lang.String"},
        {"VoidResult", [&] { owner.callStatic("flag", {text("a")}); }, "static void"},
    };
    // The same names with types that fit, before and between the failures.
    const auto fits = [&] {
        EXPECT_EQ(owner.callStaticString("primitiveOnly", {std::int32_t{1}}), Text("primitiveOnly(int)"));
        EXPECT_EQ(owner.callStaticString("pick", {text("a")}), Text("pick(String)"));
        EXPECT_TRUE(owner.callStaticBool("flag", {text("a")}));
    };
    // Makes good choices for pick, flag and primitiveOnly first, so the failures below meet names
    // that have already been resolved for other types or results.
    fits();
    for (int pass = 0; pass < 2; ++pass) {
        for (const NoFit& noFit : cases) {
            const std::string failure = failureOf(noFit.call);
            // rfind with position 0 can match only at the very start, which makes this a prefix
            // test.
            EXPECT_EQ(failure.rfind("java.lang.NoSuchMethodException: ", 0), 0u)
                << noFit.name << ": " << failure;
            EXPECT_NE(failure.find(noFit.message), std::string::npos) << noFit.name << ": " << failure;
        }
        // Run after each pass to show that a failed lookup has not displaced the choice that
        // works.
        fits();
    }
}

TEST(MethodChoice, AmbiguousCallIsRefusedNamingTheCandidatesEveryTime) {
    const JavaClass owner(overloads);
    struct Ambiguous {
        const char* name;
        std::function<void()> call;
        std::vector<std::string> candidates;
    };
    const std::string prefix = "public static java.lang.String com.quellhaven.tests.Overloads.";
    // In each case two overloads accept the argument and neither is more specific than the other.
    // A String is both a CharSequence and a Comparable, and null fits byte[] as well as String,
    // whether it is passed as an absent text or as a null object.
    const std::vector<Ambiguous> cases{
        {"TextIsBoth",
         [&] { owner.callStaticString("which2", {text("a")}); },
         {prefix + "which2(java.lang.CharSequence)", prefix + "which2(java.lang.Comparable)"}},
        {"NoneFitsBoth",
         [&] { owner.callStaticString("textOrBytes", {text(std::nullopt)}); },
         {prefix + "textOrBytes(byte[])", prefix + "textOrBytes(java.lang.String)"}},
        {"NullObjectFitsBoth",
         [&] { owner.callStaticString("textOrBytes", {JavaObject()}); },
         {prefix + "textOrBytes(byte[])", prefix + "textOrBytes(java.lang.String)"}},
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (const Ambiguous& ambiguous : cases) {
            const std::string failure = failureOf(ambiguous.call);
            EXPECT_EQ(failure.rfind("java.lang.NoSuchMethodException: ", 0), 0u)
                << ambiguous.name << ": " << failure;
            // Both full signatures must appear in the listed order, so the order of candidates in
            // each case is part of what is checked.
            EXPECT_NE(failure.find(" is ambiguous between " + ambiguous.candidates[0] + " and " +
                                   ambiguous.candidates[1]),
                      std::string::npos)
                << ambiguous.name << ": " << failure;
        }
        // A real text fits only the String overload, so refusing null for this name must not
        // spread to other argument types.
        EXPECT_EQ(owner.callStaticString("textOrBytes", {text("a")}), Text("textOrBytes(String)"));
    }
}

TEST(MethodChoice, AThrowingCallLeavesTheChoiceUsable) {
    const JavaClass owner(overloads);
    // failNext sets how many of the coming flaky calls throw. With 1, the first call below fails
    // and the second runs.
    owner.callStatic("failNext", {std::int32_t{1}});
    EXPECT_EQ(failureOf([&] { owner.callStaticString("flaky", {}); }),
              "java.lang.IllegalStateException: flaky failed");
    EXPECT_EQ(owner.callStaticString("flaky", {}), Text("flaky ran"));
    // With 2, one failure is used up here and the other on the second thread, since the count is
    // shared between threads; the last call then runs.
    owner.callStatic("failNext", {std::int32_t{2}});
    EXPECT_EQ(failureOf([&] { owner.callStaticString("flaky", {}); }),
              "java.lang.IllegalStateException: flaky failed");
    std::string onOtherThread;
    std::thread([&] { onOtherThread = failureOf([&] { owner.callStaticString("flaky", {}); }); }).join();
    EXPECT_EQ(onOtherThread, "java.lang.IllegalStateException: flaky failed");
    EXPECT_EQ(owner.callStaticString("flaky", {}), Text("flaky ran"));
}

TEST(MethodChoice, HandleOpenedOnOneThreadWorksOnAnother) {
    const JavaClass owner(overloads);
    Text answer;
    std::thread([&] { answer = owner.callStaticString("pick", {text("t")}); }).join();
    EXPECT_EQ(answer, Text("pick(String)"));
    // An optional lets the handle be built in place on the other thread and still be used here
    // after that thread has ended.
    std::optional<JavaClass> opened;
    std::thread([&] { opened.emplace("com.quellhaven.tests.Overloads$Kitten"); }).join();
    EXPECT_EQ(opened->name(), "com.quellhaven.tests.Overloads$Kitten");
    EXPECT_EQ(opened->callStaticString("family", {}), Text("family(Cat)"));
}

} // namespace
