/*
 * Checks Java interfaces implemented by native objects: a Java thread calls the proxy, and the
 * handler registered under the method's name runs natively with the converted arguments. Failures
 * travel the other way, so a native error or a method without a handler reaches Java as an
 * exception. The Greeter records the calls, and the tests inspect them once the Java call has
 * returned.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "platform/engine/Error.h"
#include "platform/java/InterfaceProxy.h"
#include "platform/java/JavaClass.h"
#include "platform/java/JavaError.h"

namespace {

using Text = std::optional<std::string>;

// Records what Java handed to each method, and on which thread.
class Greeter : public java::InterfaceProxy {
public:
    // Handlers are found by method name and capture this, so they are usable only while the object
    // lives. answer is left without one, which the first test relies on.
    Greeter() : InterfaceProxy("com.quellhaven.tests.Greeter") {
        registerMethod("greet", [this](const std::vector<java::JavaValue>& args) { record("greet", args); });
        registerMethod("ping", [this](const std::vector<java::JavaValue>& args) {
            record("ping", args);
            if (failPing) throw engine::Error("ping failed natively");
        });
    }

    void record(const char* name, const std::vector<java::JavaValue>& args) {
        // Handlers run on the Java caller's thread. One lock covers both vectors, so calls[i] and
        // threads[i] describe the same call.
        std::lock_guard lock(callsLock);
        calls.emplace_back(name, args);
        threads.push_back(std::this_thread::get_id());
    }

    bool failPing = false;
    std::mutex callsLock;
    std::vector<std::pair<std::string, std::vector<java::JavaValue>>> calls;
    std::vector<std::thread::id> threads;
};

// Returns what the Java side reports; an exception it met comes back as "class: message".
Text callFromJavaThread(const std::shared_ptr<Greeter>& greeter) {
    const java::JavaObject proxy = java::InterfaceProxy::toJava(greeter);
    return java::JavaClass("com.quellhaven.tests.JavaThreads")
        .callStaticString("callGreeter", {proxy, Text("ann")});
}

TEST(InterfaceProxy, JavaThreadCallsReachNativeMethodsWithJavaArguments) {
    auto greeter = std::make_shared<Greeter>();
    // answer() has no native method: Java sees UnsupportedOperationException after greet and ping ran.
    EXPECT_EQ(callFromJavaThread(greeter), Text("java.lang.UnsupportedOperationException: "
                                                "com.quellhaven.tests.Greeter.answer has no native method"));
    ASSERT_EQ(greeter->calls.size(), 2u);
    EXPECT_EQ(greeter->calls[0].first, "greet");
    const auto& args = greeter->calls[0].second;
    ASSERT_EQ(args.size(), 6u);
    // std::get throws if the value holds another type, so each line checks the converted type as
    // well as the content.
    EXPECT_EQ(std::get<Text>(args[0]), Text("ann"));
    EXPECT_EQ(std::get<std::int32_t>(args[1]), 7);
    EXPECT_TRUE(std::get<bool>(args[2]));
    EXPECT_EQ(std::get<float>(args[3]), 0.25f);
    // Native bytes are unsigned: Java's byte -1 arrives as 255.
    EXPECT_EQ(std::get<java::JavaBytes>(args[4]), (java::JavaBytes{1, 2, 255}));
    EXPECT_FALSE(std::get<java::JavaObject>(args[5]).isNull());
    EXPECT_EQ(greeter->calls[1].first, "ping");
    EXPECT_TRUE(greeter->calls[1].second.empty());
    EXPECT_NE(greeter->threads[0], std::this_thread::get_id());
}

TEST(InterfaceProxy, NativeErrorIsThrownBackIntoJava) {
    auto greeter = std::make_shared<Greeter>();
    greeter->failPing = true;
    EXPECT_EQ(callFromJavaThread(greeter), Text("java.lang.RuntimeException: ping failed natively"));
    // ping records itself before it throws, so the failed call is counted too.
    EXPECT_EQ(greeter->calls.size(), 2u);
}

TEST(InterfaceProxy, MissingInterfaceIsAJavaError) {
    struct Nothing : java::InterfaceProxy {
        Nothing() : InterfaceProxy("com.quellhaven.tests.NoSuchInterface") {}
    };
    EXPECT_THROW(java::InterfaceProxy::toJava(std::make_shared<Nothing>()), java::JavaError);
}

} // namespace
