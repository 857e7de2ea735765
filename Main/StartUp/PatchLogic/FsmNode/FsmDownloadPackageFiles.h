// Update-flow node: posts its status and runs the downloader, whose callbacks post progress and the one
// failure message of a failed run; goes on to FsmDownloadPackageOver when the run succeeds. Main thread only;
// the node lives in the flow's state machine.
#pragma once

#include <memory>
#include <string_view>

#include "platform/engine/StateMachine.h"
#include "platform/engine/Task.h"

class FsmDownloadPackageFiles : public engine::StateNode {
public:
    static constexpr std::string_view TypeName = "FsmDownloadPackageFiles";
    FsmDownloadPackageFiles() = default;
    ~FsmDownloadPackageFiles() override;
    FsmDownloadPackageFiles(const FsmDownloadPackageFiles&) = delete;
    FsmDownloadPackageFiles& operator=(const FsmDownloadPackageFiles&) = delete;

    void OnCreate(engine::StateMachine& machine) override;
    void OnEnter() override;
    void OnUpdate() override {}
    void OnExit() override {}

private:
    engine::Task<> BeginDownload();

    engine::StateMachine* _machine = nullptr;
    // Reads false once the node is gone, so that a step still waiting then ends without touching it.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
