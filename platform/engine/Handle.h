// Weak handles to engine objects (scene objects, components). A handle to a destroyed object reads as
// none: it compares equal to nullptr and its get() answers nullptr. Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

#include "platform/engine/Error.h"

namespace engine {

// Base of everything that lives in a scene. Destruction marks the object dead for every handle at once.
class EngineObject {
public:
    EngineObject() : alive_(std::make_shared<bool>(true)) {}
    virtual ~EngineObject() = default;
    EngineObject(const EngineObject&) = delete;
    EngineObject& operator=(const EngineObject&) = delete;

    bool isDestroyed() const { return !*alive_; }
    std::shared_ptr<const bool> lifeToken() const { return alive_; }

protected:
    void markDestroyed() { *alive_ = false; }

private:
    std::shared_ptr<bool> alive_;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : target_(target), alive_(target ? target->lifeToken() : nullptr) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other)
        : target_(other.target_), alive_(other.alive_) {}

    // The object, or nullptr once it has been destroyed.
    T* get() const { return alive_ && *alive_ ? target_ : nullptr; }
    // Throws engine::Error when the object has been destroyed.
    T* operator->() const { return &**this; }
    T& operator*() const {
        T* target = get();
        if (!target) throw Error("The object has been destroyed but you are still trying to access it.");
        return *target;
    }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    template <class U>
    bool operator==(const Handle<U>& other) const {
        return static_cast<const void*>(get()) == static_cast<const void*>(other.get());
    }

private:
    template <class U>
    friend class Handle;
    T* target_ = nullptr;
    std::shared_ptr<const bool> alive_;
};

// A handle of a more derived type, or none when the object is not a U.
template <class U, class T>
Handle<U> handleCast(const Handle<T>& handle) {
    return Handle<U>(dynamic_cast<U*>(handle.get()));
}

} // namespace engine
