// The services a caller hands to a package's initialisation: file addresses on the resource server,
// loading of scrambled bundles, and the query for files built into the application.
// The package system calls them on the main thread (a decryption service's stream may be read elsewhere).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/respkg/Bundle.h"
#include "platform/respkg/BundleLoader.h"
#include "platform/respkg/FileStream.h"

namespace respkg {

class RemoteAddressService {
public:
    virtual ~RemoteAddressService() = default;
    // Full addresses of a package file ("/"-separated name relative to the package folder).
    virtual std::string GetRemoteMainURL(const std::string& fileName) = 0;
    virtual std::string GetRemoteFallbackURL(const std::string& fileName) = 0;
};

// What the package system tells a decryption service about one bundle file.
struct DecryptFileInfo {
    std::string bundleName;
    std::string fileLoadPath;
    std::uint32_t contentCrc = 0;
};

class BundleDecryptionService {
public:
    virtual ~BundleDecryptionService() = default;
    // Load a bundle that the manifest marks encrypted. `managedStream` receives the stream the package
    // system keeps with the bundle and closes when it unloads it (none when loaded straight from a file).
    virtual std::shared_ptr<Bundle> LoadAssetBundle(DecryptFileInfo fileInfo,
                                                    std::shared_ptr<FileStream>& managedStream) = 0;
    virtual std::shared_ptr<BundleLoadRequest>
    LoadAssetBundleAsync(DecryptFileInfo fileInfo, std::shared_ptr<FileStream>& managedStream) = 0;
};

class BuiltinFileQueryService {
public:
    virtual ~BuiltinFileQueryService() = default;
    // Whether the package file ships inside the application; `fileCRC` is the manifest's CRC-32 in decimal.
    virtual bool Query(const std::string& packageName, const std::string& fileName,
                       const std::string& fileCRC) = 0;
};

} // namespace respkg
