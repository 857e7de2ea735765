// The typed message bus: a message goes, synchronously at posting time, to every listener registered for
// its exact type, newest listener first. The bus must be initialised once before use; a second
// initialisation fails. Listener groups register typed handlers and remove all their listeners in one call.
// Main thread only.
#pragma once

#include <concepts>
#include <functional>
#include <map>
#include <typeindex>
#include <vector>

namespace engine {

// Marker base of every message.
class Message {
public:
    virtual ~Message() = default;
};

using MessageListener = std::function<void(const Message&)>;

class MessageBus {
public:
    // Throws engine::Error when the bus is already initialised.
    void initialize();
    bool isInitialized() const { return initialized_; }

    // Delivers `message` to the listeners of its exact type; throws engine::Error before initialisation.
    void post(const Message& message);

    int addListener(std::type_index type, MessageListener listener);
    void removeListener(std::type_index type, int id);
    std::size_t listenerCount(std::type_index type) const;

private:
    struct Entry {
        int id;
        MessageListener listener;
    };
    bool initialized_ = false;
    int nextId_ = 1;
    std::map<std::type_index, std::vector<Entry>> listeners_;
};

// The bus of the current engine.
MessageBus& messageBus();

// Listeners registered together and removed together.
class ListenerGroup {
public:
    ListenerGroup() = default;
    ~ListenerGroup();
    ListenerGroup(const ListenerGroup&) = delete;
    ListenerGroup& operator=(const ListenerGroup&) = delete;

    // Registers `handler` for messages of the exact type M; it receives them as an M.
    template <class M, class F>
    requires std::derived_from<M, Message> && std::invocable<const F&, const M&>
    void addListener(F handler) {
        add(std::type_index(typeid(M)), [handler = std::move(handler)](const Message& message) {
            handler(static_cast<const M&>(message)); // the bus delivers by exact type
        });
    }
    // Removes every listener of this group from the bus.
    void removeAllListeners();

private:
    void add(std::type_index type, MessageListener listener);

    std::vector<std::pair<std::type_index, int>> registered_;
};

} // namespace engine
