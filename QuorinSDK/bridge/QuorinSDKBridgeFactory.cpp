#include "QuorinSDK/bridge/QuorinSDKBridgeFactory.h"

#include "QuorinSDK/bridge/QuorinSDKBridgeAndroid.h"

namespace QuorinSDKNS {

std::shared_ptr<QuorinSDKBridge> QuorinSDKBridgeFactory::newBridge() {
    return std::make_shared<QuorinSDKBridgeAndroid>();
}

} // namespace QuorinSDKNS
