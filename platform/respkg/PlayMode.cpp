#include "platform/respkg/PlayMode.h"

namespace respkg {

std::string playModeName(PlayMode mode) {
    switch (mode) {
    case PlayMode::EditorSimulateMode:
        return "EditorSimulateMode";
    case PlayMode::OfflinePlayMode:
        return "OfflinePlayMode";
    case PlayMode::HostPlayMode:
        return "HostPlayMode";
    case PlayMode::WebPlayMode:
        return "WebPlayMode";
    }
    return std::to_string(static_cast<std::int32_t>(mode));
}

InitializeParameters InitializeParameters::editorSimulate(std::filesystem::path simulateManifestPath) {
    InitializeParameters p;
    p.playMode = PlayMode::EditorSimulateMode;
    p.simulateManifestPath = std::move(simulateManifestPath);
    return p;
}

InitializeParameters InitializeParameters::offline(std::shared_ptr<BundleDecryptionService> decryption) {
    InitializeParameters p;
    p.playMode = PlayMode::OfflinePlayMode;
    p.decryptionServices = std::move(decryption);
    return p;
}

InitializeParameters InitializeParameters::host(std::shared_ptr<BundleDecryptionService> decryption,
                                                std::shared_ptr<BuiltinFileQueryService> query,
                                                std::shared_ptr<RemoteAddressService> remote) {
    InitializeParameters p;
    p.playMode = PlayMode::HostPlayMode;
    p.decryptionServices = std::move(decryption);
    p.buildinQueryServices = std::move(query);
    p.remoteServices = std::move(remote);
    return p;
}

InitializeParameters InitializeParameters::web(std::shared_ptr<BundleDecryptionService> decryption,
                                               std::shared_ptr<BuiltinFileQueryService> query,
                                               std::shared_ptr<RemoteAddressService> remote) {
    InitializeParameters p = host(std::move(decryption), std::move(query), std::move(remote));
    p.playMode = PlayMode::WebPlayMode;
    return p;
}

} // namespace respkg
