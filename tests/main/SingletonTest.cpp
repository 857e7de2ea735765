#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Main/Singleton/SceneSingleton.h"
#include "Main/Singleton/Singleton.h"
#include "Main/Singleton/TempSingleton.h"
#include "platform/engine/Destroy.h"
#include "tests/engine/EngineFixture.h"

namespace {

using engine::SceneObject;

// Each test uses its own derived types: the bases keep their static state per type for the process.
template <int N>
class Single : public SceneSingleton<Single<N>> {
public:
    static constexpr std::string_view TypeName = "Single";
    void Clear() override { ++clears; }
    static inline int clears = 0;
};

// The derived types start each test fresh, also when the tests run again in the same process.
template <int... N>
void resetSingles(std::integer_sequence<int, N...>) {
    ((Single<N>::ResetForNewEngine(), Single<N>::clears = 0), ...);
}

class SingletonTest : public enginetest::EngineFixture {
protected:
    SingletonTest() { resetSingles(std::make_integer_sequence<int, 10>{}); }
};

bool isKept(const SceneObject& object) {
    return object.scene().isKeptScene();
}

TEST_F(SingletonTest, InstanceCreatesOneKeptObjectNamedAfterTheType) {
    using S = Single<1>;
    auto* first = S::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->sceneObject().name(), "Single");
    EXPECT_TRUE(isKept(first->sceneObject()));
    EXPECT_EQ(S::Instance(), first);
    EXPECT_EQ(engine.scenes().keptScene().roots().size(), 1u);
}

TEST_F(SingletonTest, InstanceFindsPlacedComponentWithoutKeepingIt) {
    using S = Single<2>;
    auto object = SceneObject::create("Placed");
    auto& placed = object->addComponent<S>();
    EXPECT_EQ(S::Instance(), &placed);
    EXPECT_FALSE(isKept(*object));
}

TEST_F(SingletonTest, LookupRegistersComponentWhoseCreationHookHasNotRunSoItSendsItselfAway) {
    using S = Single<3>;
    engine.components().add<S>("Single3");
    struct Asker : engine::Component {
        S* seen = nullptr;
        void onCreate() override { seen = S::Instance(); }
    };
    engine.components().add<Asker>("Asker");
    engine.scenes().loadSingle("Scene", engine::Json::parse(R"([
        {"name": "A", "components": [{"type": "Asker"}]},
        {"name": "B", "components": [{"type": "Single3"}]}])"));
    auto* asker = engine.scenes().findComponent<Asker>();
    ASSERT_NE(asker->seen, nullptr);
    EXPECT_EQ(asker->seen->sceneObject().name(), "B");
    frame();
    EXPECT_EQ(engine.scenes().findObject("B"), nullptr);
    EXPECT_EQ(S::Instance(), nullptr);
    EXPECT_TRUE(S::ApplicationIsQuitting());
}

TEST_F(SingletonTest, DestroyingTheInstanceEndsInstanceForTheProcess) {
    using S = Single<4>;
    auto* first = S::Instance();
    engine::destroyImmediate(first->sceneObject());
    EXPECT_EQ(S::clears, 1);
    EXPECT_TRUE(S::ApplicationIsQuitting());
    EXPECT_EQ(S::Instance(), nullptr);
    EXPECT_TRUE(engine.scenes().keptScene().roots().empty()); // nothing new was created
}

TEST_F(SingletonTest, SecondInstanceSendsItselfAwayAndItsDestructionClearsRegistration) {
    using S = Single<5>;
    auto* first = S::Instance();
    auto second = SceneObject::create("Second");
    second->addComponent<S>();
    EXPECT_TRUE(second); // destroyed at the end of the frame
    EXPECT_EQ(S::Instance(), first);
    frame();
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(S::clears, 1);
    EXPECT_FALSE(first->isDestroyed());
    EXPECT_EQ(S::Instance(), nullptr);
    EXPECT_FALSE(S::HasInstance());
}

TEST_F(SingletonTest, QuitEndsInstanceAndTryGetInstanceNeverCreates) {
    using S = Single<6>;
    EXPECT_EQ(S::TryGetInstance(), nullptr);
    EXPECT_TRUE(engine.scenes().keptScene().roots().empty());
    S::Instance();
    EXPECT_TRUE(S::HasInstance());
    engine.shutdown();
    EXPECT_EQ(S::Instance(), nullptr);
    EXPECT_EQ(S::TryGetInstance(), nullptr);
    EXPECT_FALSE(S::HasInstance());
}

TEST_F(SingletonTest, AfterQuittingANewComponentStillRegistersForTryGetInstance) {
    using S = Single<7>;
    engine::destroyImmediate(S::Instance()->sceneObject());
    auto late = SceneObject::create("Late");
    auto& component = late->addComponent<S>();
    EXPECT_EQ(S::TryGetInstance(), &component);
    EXPECT_EQ(S::Instance(), nullptr);
}

struct Counted : Singleton<Counted> {
    Counted() { ++constructed; }
    static inline std::atomic<int> constructed = 0;
};

TEST(SingletonPlain, TwoThreadsCreatingAtOnceGetOneInstance) {
    constexpr int threads = 8;
    std::barrier start(threads);
    std::vector<Counted*> seen(threads);
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i)
        pool.emplace_back([&, i] {
            start.arrive_and_wait();
            seen[i] = Counted::Instance();
        });
    for (auto& t : pool)
        t.join();
    EXPECT_EQ(Counted::constructed, 1);
    for (auto* s : seen)
        EXPECT_EQ(s, seen[0]);
}

struct Flaky : Singleton<Flaky> {
    Flaky() {
        if (attempts++ == 0) throw std::runtime_error("first construction fails");
    }
    static inline int attempts = 0;
};

TEST(SingletonPlain, FailingConstructorReachesCallerAndNextCallTriesAgain) {
    // The one instance lives for the process; a repeat of the tests finds it made.
    if (Flaky::attempts > 0) GTEST_SKIP() << "the instance was made by an earlier run in this process";
    EXPECT_THROW(Flaky::Instance(), std::runtime_error);
    Flaky* instance = Flaky::Instance();
    EXPECT_NE(instance, nullptr);
    EXPECT_EQ(Flaky::Instance(), instance);
    EXPECT_EQ(Flaky::attempts, 2);
}

template <int N>
class Temp : public TempSingleton<Temp<N>> {};

TEST_F(SingletonTest, TempSingletonFollowsLastInstanceAndClearsOnAnyDestruction) {
    using T = Temp<1>;
    auto a = SceneObject::create("A");
    auto& first = a->addComponent<T>();
    EXPECT_EQ(T::Instance.get(), &first);
    auto b = SceneObject::create("B");
    auto& second = b->addComponent<T>();
    EXPECT_EQ(T::Instance.get(), &second);
    engine::destroyImmediate(*a);
    EXPECT_EQ(T::Instance, nullptr);
    EXPECT_FALSE(second.isDestroyed());
    EXPECT_FALSE(b->scene().isKeptScene());
}

TEST_F(SingletonTest, TempSingletonIgnoresInstancesMadeWhileNotPlaying) {
    using T = Temp<2>;
    auto a = SceneObject::create("A");
    auto& first = a->addComponent<T>();
    engine.application().setPlaying(false);
    SceneObject::create("B")->addComponent<T>();
    EXPECT_EQ(T::Instance.get(), &first);
}

} // namespace
