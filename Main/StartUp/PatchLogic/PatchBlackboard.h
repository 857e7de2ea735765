// The update flow's blackboard keys, each declared once with the type of its value. PatchOperation writes
// the first three when it is made; the nodes write and read the others as the flow goes on.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/StateMachine.h"
#include "platform/respkg/PlayMode.h"

namespace respkg {
class ResourceDownloaderOperation;
}

namespace PatchBlackboard {

inline constexpr engine::BlackboardKey<std::string> PackageName{"PackageName"};
inline constexpr engine::BlackboardKey<respkg::PlayMode> PlayMode{"PlayMode"};
inline constexpr engine::BlackboardKey<std::string> BuildPipeline{"BuildPipeline"};
// The latest package version, written when the version request succeeds.
inline constexpr engine::BlackboardKey<std::string> PackageVersion{"PackageVersion"};
// The downloader of the current manifest's missing files, replaced on every pass.
inline constexpr engine::BlackboardKey<std::shared_ptr<respkg::ResourceDownloaderOperation>> Downloader{
    "Downloader"};

} // namespace PatchBlackboard
