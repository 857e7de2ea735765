// Update-flow node: posts its status, waits 0.5 s of real time, asks the server for the latest package
// version and goes on to the manifest update, or posts PackageVersionUpdateFailed and stays. Main thread
// only; the node lives in the flow's state machine.
#pragma once

#include <memory>
#include <string_view>

#include "platform/engine/StateMachine.h"
#include "platform/engine/Task.h"

class FsmUpdatePackageVersion : public engine::StateNode {
public:
    static constexpr std::string_view TypeName = "FsmUpdatePackageVersion";
    FsmUpdatePackageVersion() = default;
    ~FsmUpdatePackageVersion() override;
    FsmUpdatePackageVersion(const FsmUpdatePackageVersion&) = delete;
    FsmUpdatePackageVersion& operator=(const FsmUpdatePackageVersion&) = delete;

    void OnCreate(engine::StateMachine& machine) override;
    void OnEnter() override;
    void OnUpdate() override {}
    void OnExit() override {}

private:
    engine::Task<> UpdatePackageVersion();

    engine::StateMachine* _machine = nullptr;
    // Reads false once the node is gone, so that a step still waiting then ends without touching it.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
