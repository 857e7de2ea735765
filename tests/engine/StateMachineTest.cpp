/*
 * Checks the order in which a state machine calls the create, enter, update and exit hooks of its
 * nodes, and how its blackboard stores typed values. The machine's owner is a plain list of
 * strings; nodes reach it through the machine pointer they get in onCreate and append to it, so a
 * test can compare whole call sequences. Several tests clear the list after setting up, which
 * leaves only the entries of the step under test.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/StateMachine.h"

namespace {

using Strings = std::vector<std::string>;
using StateMachine = engine::StateMachine<Strings>;

// Notes its hooks as "Name:hook" into the list that the machine's owner is.
template <class Self>
class NotingNode : public engine::StateNode<Strings> {
public:
    // The later hooks get no argument, so the machine is kept here. note() dereferences it, which
    // means onCreate has to run before the other hooks.
    void onCreate(StateMachine& machine) override {
        machine_ = &machine;
        note("create");
    }
    void onEnter() override { note("enter"); }
    void onUpdate() override { note("update"); }
    void onExit() override { note("exit"); }

protected:
    // Self is the derived node, so its TypeName is picked at compile time and one template serves
    // nodes of different names.
    void note(const char* hook) { machine_->owner().push_back(std::string(Self::TypeName) + ":" + hook); }
    StateMachine* machine_ = nullptr;
};

class NodeA : public NotingNode<NodeA> {
public:
    static constexpr std::string_view TypeName = "NodeA";
};
class NodeB : public NotingNode<NodeB> {
public:
    static constexpr std::string_view TypeName = "NodeB";
};
// Changes on to NodeB inside its onEnter, as nodes whose step finishes at once do.
class Forwarding : public NotingNode<Forwarding> {
public:
    static constexpr std::string_view TypeName = "Forwarding";
    // The nested change runs before this hook returns. The machine must therefore count Forwarding
    // as current while it is still being entered, or its exit hook would not be called.
    void onEnter() override {
        note("enter");
        machine_->changeState<NodeB>();
    }
};

class StateMachineTest : public ::testing::Test {
protected:
    StateMachineTest() : machine(calls) {
        machine.addNode<NodeA>();
        machine.addNode<NodeB>();
    }
    // Declared before machine, which is built from it: members are initialised in declaration
    // order and destroyed in reverse, so the list outlives the machine that refers to it.
    Strings calls;
    StateMachine machine;
};

TEST_F(StateMachineTest, AddNodeCreatesItWithTheMachine) {
    EXPECT_EQ(calls, (Strings{"NodeA:create", "NodeB:create"}));
    EXPECT_EQ(machine.currentNode(), "");
    // A second node of the same type is refused before its onCreate runs, so the list keeps its
    // two entries.
    EXPECT_THROW(machine.addNode<NodeA>(), engine::Error);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(StateMachineTest, RunEntersTheEntryNodeAndUpdateReachesOnlyTheCurrentNode) {
    calls.clear();
    machine.update(); // before run: nothing to update
    machine.run<NodeA>();
    EXPECT_EQ(machine.currentNode(), "NodeA");
    machine.update();
    machine.update();
    EXPECT_EQ(calls, (Strings{"NodeA:enter", "NodeA:update", "NodeA:update"}));
}

struct ChangeCase {
    const char* name;
    std::string to;
    Strings calls;
};
// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter; without
// it a failure would show the struct's raw bytes.
void PrintTo(const ChangeCase& c, std::ostream* os) {
    *os << c.name;
}

class StateChangeTest : public StateMachineTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(StateChangeTest, ExitsTheCurrentNodeThenEntersTheNext) {
    machine.run<NodeA>();
    calls.clear();
    machine.changeState(GetParam().to);
    // The update shows where the machine now points: its entry has to come from the node that was
    // entered.
    machine.update();
    EXPECT_EQ(calls, GetParam().calls);
    EXPECT_EQ(machine.currentNode(), GetParam().to);
}

// A change to the current node is not skipped: NodeA is left and entered again.
INSTANTIATE_TEST_SUITE_P(
    StateMachine, StateChangeTest,
    ::testing::Values(ChangeCase{"ToAnotherNode", "NodeB", {"NodeA:exit", "NodeB:enter", "NodeB:update"}},
                      ChangeCase{"ToTheCurrentNode", "NodeA", {"NodeA:exit", "NodeA:enter", "NodeA:update"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StateMachineTest, ChangeInsideOnEnterCompletesBeforeTheOuterChangeReturns) {
    machine.addNode<Forwarding>();
    machine.run<NodeA>();
    calls.clear();
    machine.changeState<Forwarding>();
    // Forwarding:exit comes from the nested change, and nothing follows NodeB:enter, so the outer
    // change does not set the current node back to Forwarding once onEnter returns.
    EXPECT_EQ(calls, (Strings{"NodeA:exit", "Forwarding:enter", "Forwarding:exit", "NodeB:enter"}));
    EXPECT_EQ(machine.currentNode(), "NodeB");
}

TEST_F(StateMachineTest, UnknownNodeFailsAndChangesNothing) {
    EXPECT_THROW(machine.run("Missing"), engine::Error);
    EXPECT_EQ(machine.currentNode(), "");
    machine.run<NodeA>();
    calls.clear();
    try {
        machine.changeState("Missing");
        FAIL() << "no error";
    } catch (const engine::Error& e) {
        EXPECT_STREQ(e.what(), "state node 'Missing' is not added");
    }
    // The name is checked before the current node is left, so a failed change does not even call
    // NodeA's exit hook.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(machine.currentNode(), "NodeA");
}

TEST_F(StateMachineTest, BlackboardOverwritesAndTypedReadFailsOnMissingOrOtherType) {
    // The two keys share a name and differ in value type, so they address one slot, and a write
    // through either replaces what the other would read.
    constexpr engine::BlackboardKey<std::string> version{"PackageVersion"};
    constexpr engine::BlackboardKey<int> versionNumber{"PackageVersion"};
    machine.setBlackboardValue(version, "v1");
    machine.setBlackboardValue(version, "v2");
    EXPECT_EQ(machine.blackboard(version), "v2");

    machine.setBlackboardValue(versionNumber, 3); // an overwrite may change the type
    EXPECT_EQ(machine.blackboard(versionNumber), 3);
    try {
        // The slot holds the int 3 by now, so a read through the string key throws instead of
        // converting. findBlackboardValue answers the same mismatch with null.
        machine.blackboard(version);
        FAIL() << "no error";
    } catch (const engine::Error& e) {
        EXPECT_STREQ(e.what(), "blackboard value 'PackageVersion' is missing or of another type");
    }
    EXPECT_EQ(machine.findBlackboardValue(version), nullptr);
    EXPECT_THROW(machine.blackboard(engine::BlackboardKey<int>{"Missing"}), engine::Error);
    EXPECT_FALSE(machine.getBlackboardValue("Missing").has_value());
}

} // namespace
