#include "Main/AOTMetaConfig/AOTAssembliesConfig.h"

namespace Main::AOTMetaConfig {

std::string AOTAssembliesConfig::HotUpdateName() const {
    const auto slash = _hotUpdatePath.find_last_of("/\\");
    return slash == std::string::npos ? _hotUpdatePath : _hotUpdatePath.substr(slash + 1);
}

void AOTAssembliesConfig::Register(engine::RecordRegistry& records) {
    records.add<AOTAssembliesConfig>(std::string(TypeName))
        .field("_codesFolder", &AOTAssembliesConfig::_codesFolder)
        .field("_hotUpdatePath", &AOTAssembliesConfig::_hotUpdatePath)
        .field("_metadataPathList", &AOTAssembliesConfig::_metadataPathList);
}

} // namespace Main::AOTMetaConfig
