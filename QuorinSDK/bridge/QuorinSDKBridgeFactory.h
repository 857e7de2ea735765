// Holds the one bridge of the process, made on first use of the factory. Main thread.
#pragma once

#include <memory>

#include "QuorinSDK/bridge/QuorinSDKBridge.h"

namespace QuorinSDKNS {

class QuorinSDKBridgeFactory {
public:
    QuorinSDKBridgeFactory() = default;

    // The shared bridge; writable, so a test or the game may put another bridge in its place.
    static std::shared_ptr<QuorinSDKBridge> instance;

private:
    static std::shared_ptr<QuorinSDKBridge> newBridge();
};

} // namespace QuorinSDKNS
