// The holder of the process's ad adapter, the game code's one entry to advertising. Main thread only.
#pragma once

#include <memory>

#include "QuorinSDK/BridgeAdapterInterface.h"

namespace QuorinSDKNS {

class QuorinSDKAd {
public:
    QuorinSDKAd() = default;

    // The ad adapter, made over QuorinSDKBridgeFactory::instance on first use and kept for the process.
    // Writable: the callback receiver calls the listeners of whatever adapter it holds (none drops events).
    static std::shared_ptr<BridgeAdapterInterface>& instance();
};

} // namespace QuorinSDKNS
