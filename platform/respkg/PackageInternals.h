// The calls that the package system's own classes make into a package, beyond what package users call:
// the system's frame update, the downloader's fetches, queue and tracking, and the handles' release of
// their bundle. Only the classes named as friends here may use it. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/respkg/ResourcePackage.h"

namespace respkg {

class PackageInternals {
    friend class ResourceSystem;
    friend class ResourceDownloaderOperation;
    friend class HandleBase;

    static void update(ResourcePackage& package) { package.update(); }
    static FileTransfer fetchFile(ResourcePackage& package, const BundleInfo& bundle,
                                  const FetchOptions& options, std::function<void(Failure)> done) {
        return package.fetchFile(bundle, options, std::move(done));
    }
    static void releaseBundle(ResourcePackage& package, const std::string& bundleName) {
        package.releaseBundle(bundleName);
    }
    static QueueId newFetchQueue(ResourcePackage& package) { return package.newFetchQueue(); }
    static void track(ResourcePackage& package, std::shared_ptr<Operation> operation) {
        package.track(std::move(operation));
    }
};

} // namespace respkg
