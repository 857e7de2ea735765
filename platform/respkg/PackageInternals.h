// The calls that the package system's own classes make into a package, beyond what package users call:
// the system's frame update, the downloader's fetches and tracking, the handles' release of their bundle.
// Only the classes named as friends here may use it. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/respkg/ResourcePackage.h"
#include "platform/respkg/ResourceSystem.h"

namespace respkg {

class PackageInternals {
    friend class ResourceSystem;
    friend class ResourceDownloaderOperation;
    friend class HandleBase;

    static void update(ResourcePackage& package) { package.update(); }
    static TransferId fetchFile(ResourcePackage& package, const BundleInfo& bundle,
                                const FetchOptions& options,
                                std::function<void(std::optional<std::string>)> done) {
        return package.fetchFile(bundle, options, std::move(done));
    }
    static void releaseBundle(ResourcePackage& package, const std::string& bundleName) {
        package.releaseBundle(bundleName);
    }
    static ResourceSystem& system(ResourcePackage& package) { return package.system(); }
};

} // namespace respkg
