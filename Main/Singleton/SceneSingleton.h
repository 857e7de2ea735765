// Base of a scene component with one process-wide instance per derived type T: found in the loaded
// scenes or created on first use and kept across scene loads. Once any instance of T has been destroyed
// or the application has quit, Instance() answers none for the rest of the process. Main thread only.
// T declares `static constexpr std::string_view TypeName` (the name of an object Instance() creates).
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Destroy.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/TypeName.h"

template <class T>
class SceneSingleton : public engine::Component {
public:
    // The instance, found or created on demand; none while the quitting flag is set.
    static T* Instance() {
        if (_applicationIsQuitting) return nullptr;
        if (!_instance) _instance = engine::Engine::current().scenes().findComponent<T>();
        if (!_instance) {
            auto object = engine::SceneObject::create(std::string(engine::typeName<T>()));
            _instance = &object->template addComponent<T>();
            object->keepAcrossSceneLoads();
        }
        return _instance.get();
    }

    // A registered instance exists and has not been destroyed.
    static bool HasInstance() { return static_cast<bool>(_instance); }

    // The registered instance, or none; never finds or creates one and ignores the quitting flag.
    static T* TryGetInstance() { return HasInstance() ? _instance.get() : nullptr; }

    static bool ApplicationIsQuitting() { return _applicationIsQuitting; }

    // Forgets the instance and the quitting flag, for a new engine in the same process (tests run one
    // engine after another); the rule above holds again from here on.
    static void ResetForNewEngine() {
        _instance = nullptr;
        _applicationIsQuitting = false;
    }

    // Called by the destruction hook; empty here.
    virtual void Clear() {}

protected:
    SceneSingleton() = default;

    void onCreate() override {
        if (!_instance)
            _instance = dynamic_cast<T*>(this);
        else
            engine::destroy(sceneObject());
    }

    void onDestroy() override {
        Clear();
        _instance = nullptr;
        _applicationIsQuitting = true;
    }

    void onQuit() override {
        _instance = nullptr;
        _applicationIsQuitting = true;
    }

private:
    static inline engine::Handle<T> _instance;
    static inline bool _applicationIsQuitting = false;
};
