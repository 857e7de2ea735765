// Base of a plain object with one lazily created instance per derived type T, created at most once
// under a lock on first use and kept for the rest of the process. Instance() may be called from any thread.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

template <class T>
class Singleton {
public:
    Singleton() = default;
    virtual ~Singleton() = default;
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    // The instance, created on first use. A constructor that throws reaches the caller; the next call
    // tries again.
    static T* Instance() {
        T* instance = _instance.load(std::memory_order_acquire);
        if (!instance) {
            std::lock_guard lock(syslock);
            instance = _instance.load(std::memory_order_relaxed);
            if (!instance) {
                storage_ = std::make_unique<T>();
                instance = storage_.get();
                _instance.store(instance, std::memory_order_release);
            }
        }
        return instance;
    }

    // Empty here; the base never calls it.
    virtual void Clear() {}

private:
    static inline std::atomic<T*> _instance{nullptr};
    static inline std::mutex syslock;
    static inline std::unique_ptr<T> storage_; // owns the instance for the life of the process
};
