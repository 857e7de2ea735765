// Base of a scene component that announces itself while it exists: Instance is the last instance created
// while the application is playing, and becomes none when any instance is destroyed. Not kept across
// scene loads. Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Handle.h"

template <class T>
class TempSingleton : public engine::Component {
public:
    TempSingleton() = default;

    static inline engine::Handle<T> Instance;

protected:
    void onCreate() override {
        if (engine::Engine::current().application().isPlaying()) Instance = dynamic_cast<T*>(this);
    }
    void onDestroy() override { Instance = nullptr; }
};
