// Update-flow node: posts its status, waits 0.5 s of real time and makes a downloader of the missing files;
// ends the flow when there are none, else posts FoundUpdateFiles and waits for the player. Main thread only;
// the node lives in the flow's state machine.
#pragma once

#include <memory>
#include <string_view>

#include "platform/engine/StateMachine.h"
#include "platform/engine/Task.h"

class FsmCreatePackageDownloader : public engine::StateNode {
public:
    static constexpr std::string_view TypeName = "FsmCreatePackageDownloader";
    FsmCreatePackageDownloader() = default;
    ~FsmCreatePackageDownloader() override;
    FsmCreatePackageDownloader(const FsmCreatePackageDownloader&) = delete;
    FsmCreatePackageDownloader& operator=(const FsmCreatePackageDownloader&) = delete;

    void OnCreate(engine::StateMachine& machine) override;
    void OnEnter() override;
    void OnUpdate() override {}
    void OnExit() override {}

private:
    engine::Task<> CreateDownloader();

    engine::StateMachine* _machine = nullptr;
    // Reads false once the node is gone, so that a step still waiting then ends without touching it.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
