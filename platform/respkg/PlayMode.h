// Play modes of a package and the parameters of its initialisation in each.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/respkg/Services.h"

namespace respkg {

enum class PlayMode : std::int32_t {
    EditorSimulateMode = 0,
    OfflinePlayMode = 1,
    HostPlayMode = 2,
    WebPlayMode = 3
};

// The member name ("HostPlayMode"); the decimal value ("7") for a value outside the four.
std::string playModeName(PlayMode mode);

// Editor simulation reads the simulated build at `simulateManifestPath`; offline reads built-in files only;
// host uses built-in files, the cache and the server; web uses the server (and caches what it fetches).
struct InitializeParameters {
    PlayMode playMode = PlayMode::EditorSimulateMode;
    std::filesystem::path simulateManifestPath;
    std::shared_ptr<BundleDecryptionService> decryptionServices;
    std::shared_ptr<BuiltinFileQueryService> buildinQueryServices;
    std::shared_ptr<RemoteAddressService> remoteServices;

    static InitializeParameters editorSimulate(std::filesystem::path simulateManifestPath);
    static InitializeParameters offline(std::shared_ptr<BundleDecryptionService> decryption);
    static InitializeParameters host(std::shared_ptr<BundleDecryptionService> decryption,
                                     std::shared_ptr<BuiltinFileQueryService> query,
                                     std::shared_ptr<RemoteAddressService> remote);
    static InitializeParameters web(std::shared_ptr<BundleDecryptionService> decryption,
                                    std::shared_ptr<BuiltinFileQueryService> query,
                                    std::shared_ptr<RemoteAddressService> remote);
};

} // namespace respkg
