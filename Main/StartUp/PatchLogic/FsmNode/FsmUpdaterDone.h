// The update flow's terminal node: does nothing; PatchOperation ends at its next update once the machine
// is here. Main thread only.
#pragma once

#include <string_view>

#include "platform/engine/StateMachine.h"

class FsmUpdaterDone : public engine::StateNode {
public:
    static constexpr std::string_view TypeName = "FsmUpdaterDone";

    void OnCreate(engine::StateMachine& /*machine*/) override {}
    void OnEnter() override {}
    void OnUpdate() override {}
    void OnExit() override {}
};
