// A small state machine of nodes known by their type name, with a text-keyed blackboard read and written
// through typed keys. Changing to a node always runs the current node's onExit and then the new node's
// onEnter, also when both are the same node. The owner (the object that drives the machine) must outlive
// it. Main thread only.
#pragma once

#include <any>
#include <concepts>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/engine/Error.h"
#include "platform/engine/TypeName.h"

namespace engine {

template <class Owner>
class StateMachine;

// What the machine calls on its current node.
class StateHooks {
public:
    virtual ~StateHooks() = default;
    virtual void onEnter() = 0;
    virtual void onUpdate() = 0;
    virtual void onExit() = 0;
};

// A node of a machine whose owner is an Owner; onCreate runs once, when the node is added.
template <class Owner>
class StateNode : public StateHooks {
public:
    virtual void onCreate(StateMachine<Owner>& machine) = 0;
};

// A blackboard key: the text it is stored under and the type of its value.
template <class V>
struct BlackboardKey {
    std::string_view name;
};

// The machine without its owner: nodes by name, the current node and the blackboard.
class StateMachineCore {
public:
    // Enters the entry node; throws engine::Error for an unknown node.
    void run(std::string_view entryNode);
    template <NamedType T>
    void run() {
        run(typeName<T>());
    }
    void changeState(std::string_view node);
    template <NamedType T>
    void changeState() {
        changeState(typeName<T>());
    }
    // Updates the current node (once per frame).
    void update();

    // The current node's name; empty before run.
    std::string_view currentNode() const {
        return current_ ? std::string_view(current_->name) : std::string_view();
    }

    template <class V>
    void setBlackboardValue(const BlackboardKey<V>& key, std::type_identity_t<V> value) {
        blackboard_[std::string(key.name)] = std::move(value);
    }
    // The value under `key`; none when it was never written or holds another type.
    template <class V>
    const V* findBlackboardValue(const BlackboardKey<V>& key) const {
        return std::any_cast<V>(&getBlackboardValue(key.name));
    }
    // The value under `key`; throws engine::Error when it is missing or of another type.
    template <class V>
    const V& blackboard(const BlackboardKey<V>& key) const {
        if (const V* value = findBlackboardValue(key)) return *value;
        throw Error("blackboard value '" + std::string(key.name) + "' is missing or of another type");
    }
    // The value stored under `name`, of whatever type; an empty std::any when none was written.
    const std::any& getBlackboardValue(std::string_view name) const;

protected:
    StateMachineCore() = default;
    ~StateMachineCore() = default;
    StateMachineCore(const StateMachineCore&) = delete;
    StateMachineCore& operator=(const StateMachineCore&) = delete;

    // Keeps `node` under `name`; throws engine::Error for a duplicate.
    void add(std::string name, std::unique_ptr<StateHooks> node);

private:
    struct Entry {
        std::string name;
        std::unique_ptr<StateHooks> node;
    };
    Entry& find(std::string_view name);

    std::deque<Entry> nodes_; // stable addresses: current_ points into it
    Entry* current_ = nullptr;
    std::map<std::string, std::any, std::less<>> blackboard_;
};

template <class Owner>
class StateMachine : public StateMachineCore {
public:
    explicit StateMachine(Owner& owner) : owner_(owner) {}

    Owner& owner() const { return owner_; }

    // Creates a T (named by T::TypeName) and calls its onCreate with this machine; throws for a duplicate.
    template <class T>
    requires std::derived_from<T, StateNode<Owner>> && NamedType<T>
    void addNode() {
        auto node = std::make_unique<T>();
        T& added = *node;
        add(std::string(typeName<T>()), std::move(node));
        added.onCreate(*this);
    }

private:
    Owner& owner_;
};

} // namespace engine
