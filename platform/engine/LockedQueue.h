// A queue that any thread fills and one thread drains, in arrival order; its lock sits beside the items.
// A closed queue refuses items (push answers false): it has nobody to drain it. Queues start open.
#pragma once

#include <deque>
#include <mutex>
#include <utility>

namespace engine {

template <class T>
class LockedQueue {
public:
    explicit LockedQueue(bool open = true) : open_(open) {}
    LockedQueue(const LockedQueue&) = delete;
    LockedQueue& operator=(const LockedQueue&) = delete;

    // Any thread: appends `item`; answers false (and drops it) when the queue is closed.
    bool push(T item) {
        std::lock_guard lock(itemsMutex_);
        if (!open_) return false;
        items_.push_back(std::move(item));
        return true;
    }

    // Drainer: hands every item queued before the call to `handle`, in arrival order; items pushed meanwhile
    // wait for the next drain. When `handle` throws, the items not yet handled go back to the front of the
    // queue and the error reaches the caller.
    template <class Handle>
    void drain(Handle&& handle) {
        std::deque<T> batch = take();
        while (!batch.empty()) {
            T item = std::move(batch.front());
            batch.pop_front();
            try {
                handle(item);
            } catch (...) {
                putBack(std::move(batch));
                throw;
            }
        }
    }

    void open() {
        std::lock_guard lock(itemsMutex_);
        open_ = true;
    }
    // Refuses later items and hands back those still queued.
    std::deque<T> close() {
        std::lock_guard lock(itemsMutex_);
        open_ = false;
        return std::exchange(items_, {});
    }

    bool isOpen() const {
        std::lock_guard lock(itemsMutex_);
        return open_;
    }
    bool empty() const {
        std::lock_guard lock(itemsMutex_);
        return items_.empty();
    }

private:
    std::deque<T> take() {
        std::lock_guard lock(itemsMutex_);
        return std::exchange(items_, {});
    }
    void putBack(std::deque<T> rest) {
        std::lock_guard lock(itemsMutex_);
        items_.insert(items_.begin(), std::make_move_iterator(rest.begin()),
                      std::make_move_iterator(rest.end()));
    }

    mutable std::mutex itemsMutex_;
    std::deque<T> items_; // guarded by itemsMutex_
    bool open_;           // guarded by itemsMutex_
};

} // namespace engine
