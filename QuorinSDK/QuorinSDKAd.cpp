#include "QuorinSDK/QuorinSDKAd.h"

#include "QuorinSDK/bridge/QuorinSDKBridgeFactory.h"

namespace QuorinSDKNS {

std::shared_ptr<BridgeAdapterInterface>& QuorinSDKAd::instance() {
    // Made on first use, so the shared bridge (a static of another file) exists by then.
    static std::shared_ptr<BridgeAdapterInterface> adapter =
        std::make_shared<BridgeAdapterInterface>(QuorinSDKBridgeFactory::instance);
    return adapter;
}

} // namespace QuorinSDKNS
