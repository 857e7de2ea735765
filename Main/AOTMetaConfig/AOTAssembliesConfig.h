// The configuration record naming the game-code asset and the metadata assets of the ahead-of-time code,
// authored with the content at "Assets/AssetBundle/UIConfig/AOTAssembliesConfig.asset". Immutable once
// loaded (the package system shares it); main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Asset.h"
#include "platform/engine/TypeRegistry.h"

namespace Main::AOTMetaConfig {

class AOTAssembliesConfig : public engine::ConfigRecord {
public:
    static constexpr std::string_view TypeName = "AOTAssembliesConfig";

    const std::string& HotUpdatePath() const { return _hotUpdatePath; }
    // The list itself (none when the content gives none), in load order.
    const std::optional<std::vector<std::string>>& MetadataPathList() const { return _metadataPathList; }
    // The file-name part of HotUpdatePath: the text after its last "/" (or "\").
    std::string HotUpdateName() const;

    // Registers the record type "AOTAssembliesConfig" with its three fields.
    static void Register(engine::RecordRegistry& records);

private:
    std::string _codesFolder = "Assets/AssetBundle/Codes";
    std::string _hotUpdatePath = "Assets/AssetBundle/Codes/HotUpdate.dll.bytes";
    std::optional<std::vector<std::string>> _metadataPathList;
};

} // namespace Main::AOTMetaConfig
