/*
 * Checks how the message bus delivers. Listeners are stored under the exact type of a message, and
 * post calls them before it returns, the newest first. They are added either directly, with an id
 * for removal, or through a ListenerGroup, which removes its own. Posting needs an earlier
 * initialize, adding listeners does not.
 */
#include <gtest/gtest.h>

#include "platform/engine/MessageBus.h"
#include "tests/engine/EngineFixture.h"

namespace enginetest {
namespace {

using engine::Message;
using engine::MessageBus;
using Strings = std::vector<std::string>;

struct Progress : Message {
    int percent = 0;
};
struct Failure : Message {};
// Tells exact-type lookup from lookup by base class: it is a Progress, but Progress listeners must
// not receive it.
struct DetailedProgress : Progress {};

// Registers on the bus without a group. The returned id is needed, together with the type, to
// remove the listener again.
template <class M>
int listen(MessageBus& bus, engine::MessageListener listener) {
    return bus.addListener(std::type_index(typeid(M)), std::move(listener));
}

class MessageBusTest : public EngineFixture {
protected:
    // The engine is a member of the base class, so it is already built when this reference is
    // bound.
    MessageBus& bus = engine.messageBus();
    // A listener that notes `name` with the message's percent when it is a Progress.
    engine::MessageListener note(std::string name) {
        // The name is copied into the listener, which is called long after this function has
        // returned.
        return [this, name](const Message& m) {
            auto* progress = dynamic_cast<const Progress*>(&m);
            calls.push_back(progress ? name + ":" + std::to_string(progress->percent) : name);
        };
    }
};

TEST_F(MessageBusTest, SecondInitializationFails) {
    EXPECT_FALSE(bus.isInitialized());
    bus.initialize();
    EXPECT_TRUE(bus.isInitialized());
    EXPECT_THROW(bus.initialize(), engine::Error);
    EXPECT_TRUE(bus.isInitialized());
}

TEST_F(MessageBusTest, PostingBeforeInitializationFails) {
    // Adding a listener is accepted before initialize. Only post throws, and it does so without
    // calling the listener.
    listen<Progress>(bus, note("a"));
    EXPECT_THROW(bus.post(Progress{}), engine::Error);
    EXPECT_TRUE(calls.empty());
}

TEST_F(MessageBusTest, DeliversAtPostingTimeToListenersOfTheExactTypeNewestFirst) {
    bus.initialize();
    listen<Progress>(bus, note("first"));
    listen<Failure>(bus, note("failure"));
    listen<Progress>(bus, note("second"));
    listen<Progress>(bus, note("third"));

    Progress progress;
    progress.percent = 40;
    bus.post(progress);
    EXPECT_EQ(calls, (Strings{"third:40", "second:40", "first:40"}));

    calls.clear();
    bus.post(DetailedProgress{}); // a derived message type has listeners of its own only
    EXPECT_TRUE(calls.empty());
    listen<DetailedProgress>(bus, note("detailed"));
    bus.post(DetailedProgress{});
    EXPECT_EQ(calls, Strings{"detailed:0"});

    calls.clear();
    bus.post(Failure{});
    EXPECT_EQ(calls, Strings{"failure"});
}

TEST_F(MessageBusTest, ListenerGroupRemovesExactlyItsOwnListeners) {
    bus.initialize();
    listen<Progress>(bus, note("outside"));
    engine::ListenerGroup window;
    window.addListener<Progress>(note("window progress"));
    window.addListener<Failure>(note("window failure"));
    engine::ListenerGroup flow;
    flow.addListener<Progress>(note("flow progress"));

    // The window's listeners sit between the other two in age, so the removal must leave an older
    // and a newer one in place. The flow listener is newer than the outside one and is called
    // first.
    window.removeAllListeners();
    bus.post(Progress{});
    bus.post(Failure{});
    EXPECT_EQ(calls, (Strings{"flow progress:0", "outside:0"}));
    EXPECT_EQ(bus.listenerCount(std::type_index(typeid(Failure))), 0u);

    window.removeAllListeners(); // a second call changes nothing
    // An emptied group can still be used to add listeners.
    window.addListener<Failure>(note("window again"));
    calls.clear();
    bus.post(Failure{});
    EXPECT_EQ(calls, Strings{"window again"});
}

TEST_F(MessageBusTest, ListenerGroupHandlersReceiveTheMessageAsTheirType) {
    bus.initialize();
    engine::ListenerGroup group;
    group.addListener<Progress>(
        [this](const Progress& m) { calls.push_back("progress:" + std::to_string(m.percent)); });
    group.addListener<DetailedProgress>([this](const auto& m) {
        // With a generic handler the parameter type is whatever the group passes, so this fails to
        // compile if the group hands over the base Message.
        static_assert(std::is_same_v<decltype(m), const DetailedProgress&>);
        calls.push_back("detailed:" + std::to_string(m.percent));
    });
    Progress progress;
    progress.percent = 40;
    bus.post(progress);
    DetailedProgress detailed;
    detailed.percent = 75;
    bus.post(detailed);
    EXPECT_EQ(calls, (Strings{"progress:40", "detailed:75"}));
}

TEST_F(MessageBusTest, ListenerGroupRemovesItsListenersWhenItEnds) {
    bus.initialize();
    {
        engine::ListenerGroup group;
        group.addListener<Progress>(note("group"));
        bus.post(Progress{});
    }
    // The group went out of scope before this post, so only the first one was noted.
    bus.post(Progress{});
    EXPECT_EQ(calls, Strings{"group:0"});
}

TEST_F(MessageBusTest, ListenerRemovedDuringDeliveryIsNotCalledAndOneAddedWaitsForTheNextPost) {
    bus.initialize();
    int older = listen<Progress>(bus, note("older"));
    // The id is captured by value, since the handler runs later. In the first post it runs first,
    // removes the older listener before its turn and adds one that is not called yet.
    listen<Progress>(bus, [this, older](const Message&) {
        calls.push_back("newest");
        bus.removeListener(std::type_index(typeid(Progress)), older);
        listen<Progress>(bus, note("added"));
    });
    bus.post(Progress{});
    EXPECT_EQ(calls, Strings{"newest"});

    calls.clear();
    bus.post(Progress{});
    // The listener added during the first post is newer than the one that added it, so it comes
    // first. The handler then removes an id that is already gone, which does no harm, and adds a
    // further listener that this post does not call.
    EXPECT_EQ(calls, (Strings{"added:0", "newest"}));
}

TEST_F(MessageBusTest, ListenerThatRemovesItselfStillLetsTheOthersRun) {
    bus.initialize();
    listen<Progress>(bus, note("older"));
    engine::ListenerGroup group;
    // The group is captured by reference and must outlive the posts. The handler drops its own
    // registration while it runs: the first post gives "once" and "older:0", the second only
    // "older:0".
    group.addListener<Progress>([this, &group](const Message&) {
        calls.push_back("once");
        group.removeAllListeners();
    });
    bus.post(Progress{});
    bus.post(Progress{});
    EXPECT_EQ(calls, (Strings{"once", "older:0", "older:0"}));
}

} // namespace
} // namespace enginetest
