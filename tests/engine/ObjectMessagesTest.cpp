/*
 * Checks delivery of messages addressed by object name and operation name. The receiving component
 * lists its operations in a table, and deliverMessage looks the names up there, calls the method
 * and returns how many receivers it reached. A name that is not found gives 0 and a warning, not
 * an exception.
 */
#include <gtest/gtest.h>

#include "platform/engine/ObjectMessages.h"
#include "platform/engine/SceneObject.h"
#include "tests/engine/EngineFixture.h"

namespace enginetest {
namespace {

class Receiver : public engine::Component {
public:
    void onAnswer(const std::string& text) { received.push_back("answer:" + text); }
    void onPing() { received.push_back("ping"); }
    std::vector<std::string> received;

protected:
    const std::vector<engine::NamedOperation>& operationTable() const override {
        // Messages use the names in this table, not those of the methods: "answer" calls onAnswer.
        // A method without an entry cannot be reached.
        static const std::vector<engine::NamedOperation> table{
            engine::operationEntry("answer", &Receiver::onAnswer),
            engine::operationEntry("ping", &Receiver::onPing),
        };
        return table;
    }
};

class ObjectMessagesTest : public EngineFixture {};

TEST_F(ObjectMessagesTest, DeliversToRegisteredOperationsOfTheNamedObject) {
    auto object = engine::SceneObject::create("NativeInternalObject");
    auto& receiver = object->addComponent<Receiver>();
    EXPECT_EQ(engine::deliverMessage("NativeInternalObject", "answer", std::string("{\"a\":1}")), 1);
    // An operation without a parameter is called with nullopt.
    EXPECT_EQ(engine::deliverMessage("NativeInternalObject", "ping", std::nullopt), 1);
    EXPECT_EQ(receiver.received, (std::vector<std::string>{"answer:{\"a\":1}", "ping"}));
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(ObjectMessagesTest, MissingObjectOrOperationIsAWarning) {
    // The object exists and has a receiver, so the second call fails at the operation name alone.
    engine::SceneObject::create("Other")->addComponent<Receiver>();
    EXPECT_EQ(engine::deliverMessage("Nobody", "ping", std::nullopt), 0);
    EXPECT_EQ(engine::deliverMessage("Other", "unknown", std::nullopt), 0);
    EXPECT_EQ(log.texts(engine::LogLevel::Warning),
              (std::vector<std::string>{"message ping: object Nobody not found",
                                        "message unknown has no receiver on object Other"}));
}

} // namespace
} // namespace enginetest
