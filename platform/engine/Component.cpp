/*
 * Connects a component to the running engine and to its class's name tables. Routines go to the
 * frame loop with this component as their owner, which is how stopAllRoutines() finds them.
 * Lookups by name scan the table in order, so the first of two equal names wins.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace engine {

bool Component::isActiveAndAlive() const {
    return !isDestroyed() && object_ && !object_->isDestroyed() && object_->activeInHierarchy();
}

RoutineHandle Component::startRoutine(Routine routine) {
    return Engine::current().frameLoop().startRoutine(*this, std::move(routine));
}

RoutineHandle Component::startRoutine(std::string_view name) {
    for (const auto& entry : routineTable())
        if (entry.name == name) return startRoutine(entry.make(*this));
    throw Error("no routine named '" + std::string(name) + "' on this component");
}

void Component::stopAllRoutines() {
    Engine::current().frameLoop().stopRoutinesOf(*this);
}

bool Component::callOperation(std::string_view name, const std::optional<std::string>& text) {
    for (const auto& entry : operationTable())
        if (entry.name == name) {
            entry.call(*this, text);
            return true;
        }
    return false;
}

// The default table is static because callers receive a reference that must outlive this call.
const std::vector<NamedRoutine>& Component::routineTable() const {
    static const std::vector<NamedRoutine> none;
    return none;
}

const std::vector<NamedOperation>& Component::operationTable() const {
    static const std::vector<NamedOperation> none;
    return none;
}

} // namespace engine
