#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/java/InterfaceProxy.h"
#include "platform/java/JavaClass.h"

namespace {

using namespace std::chrono_literals;

// A Greeter whose ping runs a test's step on the Java caller's thread.
class Pinger : public java::InterfaceProxy {
public:
    Pinger() : InterfaceProxy("com.quellhaven.tests.Greeter") {
        registerMethod("ping", [this](const std::vector<java::JavaValue>&) {
            if (onPing) onPing();
        });
    }
    std::function<void()> onPing;
};

void collectGarbage() {
    java::JavaClass("java.lang.System").callStatic("gc", {});
}

// Collects garbage until done() holds or the time is up; the Java side frees dropped proxies from a thread
// of its own, some time after a collection.
bool collectUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 2s) {
    for (auto deadline = std::chrono::steady_clock::now() + limit;
         std::chrono::steady_clock::now() < deadline;) {
        collectGarbage();
        if (done()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return done();
}

java::JavaClass javaThreads() {
    return java::JavaClass("com.quellhaven.tests.JavaThreads");
}

TEST(ProxyLifetime, ADroppedProxyReleasesItsNativeObjectOnceCollected) {
    auto pinger = std::make_shared<Pinger>();
    const std::weak_ptr<Pinger> native = pinger;
    {
        const java::JavaObject proxy = java::InterfaceProxy::toJava(std::move(pinger));
        javaThreads().callStatic("pingRepeatedly", {proxy, 1});
        EXPECT_FALSE(native.expired());
    }
    EXPECT_TRUE(collectUntil([&] { return native.expired(); }));
}

TEST(ProxyLifetime, ACallInProgressKeepsItsNativeObject) {
    // Compile the Java call path first: compiled code drops references that it no longer reads.
    auto warm = std::make_shared<Pinger>();
    javaThreads().callStatic("pingRepeatedly", {java::InterfaceProxy::toJava(warm), 200000});

    auto pinger = std::make_shared<Pinger>();
    const std::weak_ptr<Pinger> native = pinger;
    long ownersDuringCall = 0;
    pinger->onPing = [&] {
        // The Java side owns one reference and the running call another; a release would leave one.
        collectUntil([&] { return native.use_count() < 2; }, 300ms);
        ownersDuringCall = native.use_count();
    };
    javaThreads().callStatic("hold", {java::InterfaceProxy::toJava(std::move(pinger))});
    javaThreads().callStatic("pingHeld", {});
    EXPECT_EQ(ownersDuringCall, 2);
    EXPECT_TRUE(collectUntil([&] { return native.expired(); }));
}

} // namespace
