// A package's record of one bundle file: its load state, the loads waiting on it and the handles holding
// it. Private to ResourcePackage's own files.
#pragma once

#include <memory>
#include <vector>

#include "platform/respkg/ResourcePackage.h"

namespace respkg {

struct ResourcePackage::BundleSlot {
    enum class State { Idle, Fetching, Loading, Ready, Failed };
    BundleInfo info;
    State state = State::Idle;
    std::shared_ptr<Bundle> bundle;
    std::shared_ptr<FileStream> managedStream;
    std::shared_ptr<BundleLoadRequest> request;
    std::vector<PendingLoad> waiters;
    int refs = 0;
    bool fromCache = false; // the file is opened from the cache, not from the built-in files
    bool refetched = false; // its damaged cached file was fetched again once
};

} // namespace respkg
