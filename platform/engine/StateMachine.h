// A small state machine of nodes known by their type name, with a text-keyed blackboard.
// Changing to a node always runs the current node's OnExit and then the new node's OnEnter, also when
// both are the same node. Main thread only.
#pragma once

#include <any>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Error.h"
#include "platform/engine/TypeName.h"

namespace engine {

class StateMachine;

class StateNode {
public:
    virtual ~StateNode() = default;
    virtual void OnCreate(StateMachine& machine) = 0;
    virtual void OnEnter() = 0;
    virtual void OnUpdate() = 0;
    virtual void OnExit() = 0;
};

class StateMachine {
public:
    // `owner` is the object that drives the machine; not owned.
    explicit StateMachine(void* owner = nullptr) : owner_(owner) {}

    void* owner() const { return owner_; }

    // Creates a T (named by T::TypeName) and calls its OnCreate with this machine; throws for a duplicate.
    template <class T>
    requires std::derived_from<T, StateNode> && NamedType<T>
    void addNode() { addNode(std::string(typeName<T>()), std::make_unique<T>()); }
    void addNode(std::string name, std::unique_ptr<StateNode> node);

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

    void setBlackboardValue(const std::string& key, std::any value) { blackboard_[key] = std::move(value); }
    // The value under `key`; an empty std::any when none was written.
    const std::any& getBlackboardValue(const std::string& key) const;
    // The value under `key` as a V; throws engine::Error when it is missing or of another type.
    template <class V>
    V blackboard(const std::string& key) const {
        const std::any& value = getBlackboardValue(key);
        if (const V* v = std::any_cast<V>(&value)) return *v;
        throw Error("blackboard value '" + key + "' is missing or of another type");
    }

private:
    struct Entry {
        std::string name;
        std::unique_ptr<StateNode> node;
    };
    Entry& find(std::string_view name);

    void* owner_;
    std::deque<Entry> nodes_; // stable addresses: current_ points into it
    Entry* current_ = nullptr;
    std::map<std::string, std::any> blackboard_;
};

} // namespace engine
