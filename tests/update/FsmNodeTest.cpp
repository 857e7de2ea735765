#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Main/StartUp/PatchLogic/FsmNode/FsmNode.h"
#include "tests/update/UpdateFixture.h"

namespace updatetest {
namespace {

using ::testing::ElementsAre;

// What the waiting node's step did, and a value its frame holds while it waits.
struct StepRecord {
    std::vector<std::string> notes;
    std::shared_ptr<int> held = std::make_shared<int>(0);
};

// A node whose step notes where it got to around one guarded wait of half a second of real time.
class WaitingNode : public FsmNode<"WaitingNode"> {
public:
    static inline StepRecord* record = nullptr; // set by the fixture for its test

    void OnEnter() override { Step(record); }

private:
    engine::Task<> Step(StepRecord* record) {
        const auto held = record->held;
        record->notes.push_back("waiting");
        co_await Wait(engine::realSeconds(0.5));
        record->notes.push_back("went on");
    }
};

// A flow's machine (with its owner) holding one waiting node, entered.
class FsmNodeTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        WaitingNode::record = &record;
        owner = std::make_unique<PatchOperation>("DefaultPackage", "BuiltinBuildPipeline",
                                                 respkg::PlayMode::HostPlayMode, HostServerSettings{});
        machine = std::make_unique<engine::StateMachine<PatchOperation>>(*owner);
        machine->addNode<WaitingNode>();
        machine->run<WaitingNode>();
    }
    void TearDown() override {
        machine.reset();
        owner.reset();
        WindowFixture::TearDown();
        WaitingNode::record = nullptr;
    }
    void frames(int count, double seconds) {
        for (int i = 0; i < count; ++i) {
            clock->advance(seconds);
            engineInstance->frameLoop().step();
        }
    }
    // Whether the step's frame still holds the record's value.
    bool frameHolds() const { return record.held.use_count() > 1; }

    StepRecord record;
    std::unique_ptr<PatchOperation> owner;
    std::unique_ptr<engine::StateMachine<PatchOperation>> machine;
};

TEST_F(FsmNodeTest, TheStepGoesOnAfterTheWaitWhileItsNodeLives) {
    EXPECT_THAT(record.notes, ElementsAre("waiting"));
    frames(4, 0.1);
    EXPECT_THAT(record.notes, ElementsAre("waiting"));
    EXPECT_TRUE(frameHolds());
    frames(1, 0.1);
    EXPECT_THAT(record.notes, ElementsAre("waiting", "went on"));
    EXPECT_FALSE(frameHolds());
}

TEST_F(FsmNodeTest, AStepWhoseNodeIsGoneEndsAtTheWaitAndReleasesItsFrame) {
    machine.reset();
    EXPECT_TRUE(frameHolds()); // still waiting
    frames(6, 0.1);
    EXPECT_THAT(record.notes, ElementsAre("waiting"));
    EXPECT_FALSE(frameHolds());
    EXPECT_TRUE(log.texts(engine::LogLevel::Exception).empty());
}

TEST_F(FsmNodeTest, AStepStillWaitingWhenTheEngineEndsIsReleasedWithIt) {
    EXPECT_TRUE(frameHolds());
    stopEngine();
    EXPECT_THAT(record.notes, ElementsAre("waiting"));
    EXPECT_FALSE(frameHolds());
}

} // namespace
} // namespace updatetest
