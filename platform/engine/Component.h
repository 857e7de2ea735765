// Components: the behaviour attached to scene objects, with lifecycle hooks called by the engine on the
// main thread. onCreate runs inside the call that adds the component (or, for an object that is not
// active, when it first becomes active); onStart once before the component's first frame; onUpdate every
// frame while its object is active; onPause on application pause and resume; onDestroy when it is destroyed
// (only if onCreate ran); onQuit when the application quits. An exception from a hook is logged.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"

namespace engine {

class SceneObject;
class Component;

// A routine reached by name (per-class table).
struct NamedRoutine {
    std::string_view name;
    std::function<Routine(Component&)> make;
};

template <class C>
NamedRoutine routineEntry(std::string_view name, Routine (C::*method)()) {
    return {name, [method](Component& c) { return (static_cast<C&>(c).*method)(); }};
}

// An operation reached by name with one optional text (messages from outside, such as Java).
struct NamedOperation {
    std::string_view name;
    std::function<void(Component&, const std::optional<std::string>&)> call;
};

template <class C>
NamedOperation operationEntry(std::string_view name, void (C::*method)(const std::string&)) {
    return {name, [method](Component& c, const std::optional<std::string>& text) {
                (static_cast<C&>(c).*method)(text.value_or(std::string()));
            }};
}
template <class C>
NamedOperation operationEntry(std::string_view name, void (C::*method)(std::string)) {
    return {name, [method](Component& c, const std::optional<std::string>& text) {
                (static_cast<C&>(c).*method)(text.value_or(std::string()));
            }};
}
template <class C>
NamedOperation operationEntry(std::string_view name, void (C::*method)()) {
    return {name,
            [method](Component& c, const std::optional<std::string>&) { (static_cast<C&>(c).*method)(); }};
}

class Component : public EngineObject {
public:
    ~Component() override = default;

    // The object this component is attached to.
    SceneObject& sceneObject() const { return *object_; }
    bool isCreated() const { return created_; }
    // Attached to a live object that is active in its hierarchy.
    bool isActiveAndAlive() const;

    // Starts a routine on this component; its first step runs inside this call.
    RoutineHandle startRoutine(Routine routine);
    // Starts a routine of this class's routine table; throws engine::Error for an unknown name.
    RoutineHandle startRoutine(std::string_view name);
    void stopAllRoutines();

    // Calls the operation `name` of this class's operation table; false when the class has none by that name.
    bool callOperation(std::string_view name, const std::optional<std::string>& text);

    virtual void onCreate() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onPause(bool /*paused*/) {}
    virtual void onDestroy() {}
    virtual void onQuit() {}

protected:
    Component() = default;
    virtual const std::vector<NamedRoutine>& routineTable() const;
    virtual const std::vector<NamedOperation>& operationTable() const;

private:
    friend class SceneObject;
    friend class Lifecycle;
    SceneObject* object_ = nullptr;
    bool created_ = false;
    bool started_ = false;
    bool destroying_ = false;
};

} // namespace engine
