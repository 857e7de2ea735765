/*
 * Keeps the named nodes and drives the current one through its enter, update and exit hooks.
 * Values on the blackboard are looked up by text.
 */
#include "platform/engine/StateMachine.h"

namespace engine {

void StateMachineCore::add(std::string name, std::unique_ptr<StateHooks> node) {
    for (const auto& entry : nodes_)
        if (entry.name == name) throw Error("state node '" + name + "' is already added");
    nodes_.push_back({std::move(name), std::move(node)});
}

StateMachineCore::Entry& StateMachineCore::find(std::string_view name) {
    for (auto& entry : nodes_)
        if (entry.name == name) return entry;
    throw Error("state node '" + std::string(name) + "' is not added");
}

void StateMachineCore::run(std::string_view entryNode) {
    current_ = &find(entryNode);
    current_->node->onEnter();
}

void StateMachineCore::changeState(std::string_view node) {
    // Looked up first, so an unknown name throws before the current node is exited.
    Entry& next = find(node);
    if (current_) current_->node->onExit();
    // Set before onEnter, so a state change made inside it exits the new node.
    current_ = &next;
    current_->node->onEnter();
}

void StateMachineCore::update() {
    if (current_) current_->node->onUpdate();
}

const std::any& StateMachineCore::getBlackboardValue(std::string_view name) const {
    // Static, because a reference to it is returned.
    static const std::any none;
    auto it = blackboard_.find(name);
    return it == blackboard_.end() ? none : it->second;
}

} // namespace engine
