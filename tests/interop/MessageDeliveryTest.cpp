/*
 * Sends messages from Java through the process-wide player queue and checks that one frame step
 * brings them to a component on the named scene object, in order and on the stepping thread. The
 * delivery object, built on the engine, empties the queue during the frame, and the receiver's
 * operation table turns each operation name into a method call. An operation that throws costs
 * only its own message: its error goes to the log and the later messages still arrive.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/java/JavaClass.h"
#include "platform/java/MessageDelivery.h"
#include "platform/java/PlayerMessageQueue.h"

namespace {

// Records what reaches it and the thread it runs on.
class NativeReceiver : public engine::Component {
public:
    void onMessage(const std::string& text) {
        // Thrown before either vector is touched, so m3 is absent from received while m4 still
        // follows m2.
        if (text == "m3") throw engine::Error("cannot handle m3");
        received.push_back(text);
        threads.push_back(std::this_thread::get_id());
    }
    void onBare() { received.push_back("<bare>"); }
    std::vector<std::string> received;
    std::vector<std::thread::id> threads;

protected:
    const std::vector<engine::NamedOperation>& operationTable() const override {
        static const std::vector<engine::NamedOperation> table{
            engine::operationEntry("onMessage", &NativeReceiver::onMessage),
            engine::operationEntry("onBare", &NativeReceiver::onBare),
        };
        return table;
    }
};

TEST(MessageDelivery, JavaThreadMessagesReachTheObjectOnTheMainThreadInArrivalOrder) {
    engine::CapturingLogSink log;
    engine::ScopedLogSink capture(log);
    engine::Engine engine;
    java::MessageDelivery delivery(engine);
    // The queue is shared by the whole process, so anything an earlier test left is discarded
    // before this receiver exists.
    java::PlayerMessageQueue::instance().drain([](const java::PlayerMessage&) {});
    auto& receiver = engine::SceneObject::create("NativeInternalObject")->addComponent<NativeReceiver>();

    java::JavaClass("com.quellhaven.tests.JavaThreads")
        .callStatic("sendMessages", {std::optional<std::string>("NativeInternalObject"), std::int32_t{5}});
    EXPECT_TRUE(receiver.received.empty()); // nothing arrives before the frame
    engine.frameLoop().step();

    EXPECT_EQ(receiver.received, (std::vector<std::string>{"m0", "m1", "m2", "m4", "<bare>"}));
    for (auto id : receiver.threads)
        EXPECT_TRUE(id == std::this_thread::get_id());
    EXPECT_EQ(log.texts(engine::LogLevel::Exception), std::vector<std::string>{"cannot handle m3"});
}

} // namespace
