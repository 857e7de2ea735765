/*
 * Creates the Java-backed bridge and checks a held bridge before lending it out as a reference.
 */
#include "QuorinSDK/bridge/QuorinSDKBridgeFactory.h"

#include "QuorinSDK/bridge/QuorinSDKBridgeAndroid.h"
#include "platform/engine/Error.h"

namespace QuorinSDKNS {

QuorinSDKBridge& QuorinSDKBridgeFactory::require(const std::shared_ptr<QuorinSDKBridge>& bridge,
                                                 std::string_view owner) {
    if (!bridge) throw engine::Error(std::string(owner) + " has no bridge");
    // The reference does not share ownership, so the caller's pointer must keep the bridge alive
    // meanwhile.
    return *bridge;
}

std::shared_ptr<QuorinSDKBridge> QuorinSDKBridgeFactory::newBridge() {
    return std::make_shared<QuorinSDKBridgeAndroid>();
}

} // namespace QuorinSDKNS
