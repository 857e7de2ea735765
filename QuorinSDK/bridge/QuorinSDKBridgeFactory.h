// Holds the one bridge of the process. Main thread. `instance` is an inline variable defined below the
// class, so it is set before the static initialiser of any variable defined after this header's inclusion,
// in whichever translation unit: no reader can see it unset.
#pragma once

#include <memory>
#include <string_view>

#include "QuorinSDK/bridge/QuorinSDKBridge.h"

namespace QuorinSDKNS {

class QuorinSDKBridgeFactory {
public:
    QuorinSDKBridgeFactory() = default;

    // The shared bridge; writable, so a test or the game may put another bridge in its place.
    static std::shared_ptr<QuorinSDKBridge> instance;

    // The bridge that `bridge` holds; raises engine::Error "<owner> has no bridge" when it holds none.
    static QuorinSDKBridge& require(const std::shared_ptr<QuorinSDKBridge>& bridge, std::string_view owner);

private:
    static std::shared_ptr<QuorinSDKBridge> newBridge();
};

inline std::shared_ptr<QuorinSDKBridge> QuorinSDKBridgeFactory::instance =
    QuorinSDKBridgeFactory::newBridge();

} // namespace QuorinSDKNS
