/*
 * Keeps the listeners in one vector per message type, in the order they were added, and delivers
 * by walking a snapshot of their ids backwards. ListenerGroup remembers the type and id of each
 * listener it adds and uses these pairs to take them off the current engine's bus. Listeners can
 * be added before initialize, but post throws until it has run.
 */
#include "platform/engine/MessageBus.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Error.h"

namespace engine {

void MessageBus::initialize() {
    if (initialized_) throw Error("The message bus is already initialized.");
    initialized_ = true;
}

void MessageBus::post(const Message& message) {
    if (!initialized_) throw Error("The message bus is not initialized.");
    // typeid gives the dynamic type, so a listener registered for a base class is not found.
    auto it = listeners_.find(std::type_index(typeid(message)));
    if (it == listeners_.end()) return;
    // Listeners may add or remove others while they run, so ids are copied first: ids 1, 2, 3 are
    // called as 3, 2, 1, and one added meanwhile waits for the next post.
    std::vector<int> ids;
    for (auto e = it->second.rbegin(); e != it->second.rend(); ++e)
        ids.push_back(e->id);
    for (int id : ids) {
        auto& entries = listeners_[std::type_index(typeid(message))];
        auto entry =
            std::find_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
        if (entry == entries.end()) continue; // removed by an earlier listener
        // A copy, because the listener may remove itself or add others, which would destroy or
        // move the stored function during its own call.
        MessageListener listener = entry->listener;
        listener(message);
    }
}

int MessageBus::addListener(std::type_index type, MessageListener listener) {
    int id = nextId_++;
    listeners_[type].push_back({id, std::move(listener)});
    return id;
}

void MessageBus::removeListener(std::type_index type, int id) {
    auto it = listeners_.find(type);
    if (it == listeners_.end()) return;
    std::erase_if(it->second, [id](const Entry& e) { return e.id == id; });
}

std::size_t MessageBus::listenerCount(std::type_index type) const {
    auto it = listeners_.find(type);
    return it == listeners_.end() ? 0 : it->second.size();
}

MessageBus& messageBus() {
    return Engine::current().messageBus();
}

ListenerGroup::~ListenerGroup() {
    // With no engine there is no bus to unregister from.
    if (Engine::exists()) removeAllListeners();
}

void ListenerGroup::add(std::type_index type, MessageListener listener) {
    registered_.emplace_back(type, messageBus().addListener(type, std::move(listener)));
}

void ListenerGroup::removeAllListeners() {
    for (auto& [type, id] : registered_)
        messageBus().removeListener(type, id);
    registered_.clear();
}

} // namespace engine
