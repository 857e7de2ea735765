// Update-flow node: posts its status and clears cached files that the current manifest does not list; any
// result ends the flow. Main thread only; the node lives in the flow's state machine.
#pragma once

#include <memory>
#include <string_view>

#include "platform/engine/StateMachine.h"

class FsmClearPackageCache : public engine::StateNode {
public:
    static constexpr std::string_view TypeName = "FsmClearPackageCache";
    FsmClearPackageCache() = default;
    ~FsmClearPackageCache() override;
    FsmClearPackageCache(const FsmClearPackageCache&) = delete;
    FsmClearPackageCache& operator=(const FsmClearPackageCache&) = delete;

    void OnCreate(engine::StateMachine& machine) override;
    void OnEnter() override;
    void OnUpdate() override {}
    void OnExit() override {}

private:
    void Operation_Completed();

    engine::StateMachine* _machine = nullptr;
    // Reads false once the node is gone, so that a step still waiting then ends without touching it.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
