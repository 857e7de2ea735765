/*
 * Checks that queued actions are not tied to one dispatcher. The fixture keeps two of them alive,
 * and each test destroys one or both with actions waiting. As long as one remains, it runs what
 * was queued before and after the loss. When the last one goes, the waiting actions are dropped
 * and enqueue throws until a new dispatcher is added.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <thread>

#include "platform/engine/Destroy.h"
#include "platform/engine/MainThreadDispatcher.h"
#include "platform/engine/SceneObject.h"
#include "tests/engine/EngineFixture.h"

namespace enginetest {
namespace {

using engine::MainThreadDispatcher;
using Strings = std::vector<std::string>;

// One dispatcher kept across scene loads (as the first scene's SDK object carries it) and one in a later
// scene.
class TwoDispatchersTest : public EngineFixture {
protected:
    // Kept has to be marked before loadSingle, so that it survives the load and both dispatchers
    // exist when a test starts.
    TwoDispatchersTest() : kept(engine::SceneObject::create("Kept")) {
        kept->addComponent<MainThreadDispatcher>();
        kept->keepAcrossSceneLoads();
        engine.scenes().loadSingle(
            "Later",
            engine::Json::parse(R"([{"name": "Later", "components": [{"type": "MainThreadDispatcher"}]}])"));
        later = engine.scenes().findObject("Later");
    }
    // The frame number is taken when the action runs, not when it is queued, so the notes show
    // which frame ran it.
    void enqueueNote(const std::string& text) {
        MainThreadDispatcher::enqueue([this, text] { calls.push_back(at(text)); });
    }

    engine::Handle<engine::SceneObject> kept;
    engine::Handle<engine::SceneObject> later;
};

struct HandoverCase {
    const char* name;
    bool destroyKept; // else the later one goes
};
// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const HandoverCase& c, std::ostream* os) {
    *os << c.name;
}

class DispatcherHandoverTest : public TwoDispatchersTest,
                               public ::testing::WithParamInterface<HandoverCase> {};

TEST_P(DispatcherHandoverTest, TheRemainingDispatcherRunsEveryQueuedActionOnce) {
    ASSERT_TRUE(kept && later);
    enqueueNote("queued before");
    engine::destroyImmediate(GetParam().destroyKept ? *kept : *later);
    EXPECT_TRUE(MainThreadDispatcher::exists());
    EXPECT_NO_THROW(enqueueNote("queued after"));
    frame();
    // The first frame runs both actions. The second would show up as an "@2" note if one were run
    // again.
    frame();
    EXPECT_EQ(calls, (Strings{"queued before@1", "queued after@1"}));
    EXPECT_TRUE(log.entries.empty());
}

INSTANTIATE_TEST_SUITE_P(Dispatchers, DispatcherHandoverTest,
                         ::testing::Values(HandoverCase{"TheKeptOneGoes", true},
                                           HandoverCase{"TheLaterOneGoes", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TwoDispatchersTest, WhenTheLastOneGoesQueuedActionsAreDroppedAndEnqueueingFails) {
    enqueueNote("dropped");
    engine::destroyImmediate(*kept);
    engine::destroyImmediate(*later);
    EXPECT_FALSE(MainThreadDispatcher::exists());
    try {
        enqueueNote("refused");
        FAIL() << "no error";
    } catch (const engine::Error& e) {
        EXPECT_STREQ(e.what(),
                     "No MainThreadDispatcher exists in the scene. Add one to an object of the first scene.");
    }
    // The new dispatcher starts with nothing queued: neither "dropped" nor "refused" runs with it.
    engine::SceneObject::create("Fresh")->addComponent<MainThreadDispatcher>();
    enqueueNote("fresh");
    frame();
    EXPECT_EQ(calls, Strings{"fresh@1"});
}

TEST_F(TwoDispatchersTest, ActionsFromOtherThreadsSurviveTheHandoverWhileTheyArrive) {
    constexpr int threads = 4;
    constexpr int perThread = 300;
    std::atomic<int> ran = 0;
    std::atomic<int> refused = 0;
    std::vector<std::thread> posters;
    for (int t = 0; t < threads; ++t)
        posters.emplace_back([&ran, &refused] {
            for (int i = 0; i < perThread; ++i) {
                // An exception that leaves a thread function ends the process, so a refusal is
                // counted here and checked after the join.
                try {
                    MainThreadDispatcher::enqueue([&ran] { ran.fetch_add(1, std::memory_order_relaxed); });
                } catch (const engine::Error&) {
                    refused.fetch_add(1, std::memory_order_relaxed);
                }
            }
        });
    frame();
    engine::destroyImmediate(*kept);
    frame();
    // Joining before the last frame means no action can arrive after it. That frame takes what is
    // left, and the total must be 4 * 300 = 1200.
    for (auto& p : posters)
        p.join();
    frame();
    EXPECT_EQ(refused.load(), 0);
    EXPECT_EQ(ran.load(), threads * perThread);
}

} // namespace
} // namespace enginetest
