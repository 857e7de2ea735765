// Update-flow node entered when the download run succeeded: changes to FsmClearPackageCache at once,
// inside its own OnEnter. Main thread only; the node lives in the flow's state machine.
#pragma once

#include <string_view>

#include "platform/engine/StateMachine.h"

class FsmDownloadPackageOver : public engine::StateNode {
public:
    static constexpr std::string_view TypeName = "FsmDownloadPackageOver";

    void OnCreate(engine::StateMachine& machine) override { _machine = &machine; }
    void OnEnter() override;
    void OnUpdate() override {}
    void OnExit() override {}

private:
    engine::StateMachine* _machine = nullptr;
};
