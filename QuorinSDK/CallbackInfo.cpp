/*
 * Builds, once, a field table that maps nothing and supplies just a factory.
 */
#include "QuorinSDK/CallbackInfo.h"

namespace QuorinSDKNS {

const engine::JsonFields<CallbackInfo>& CallbackInfo::jsonFields() {
    static const auto fields = engine::JsonFields<CallbackInfo>::ignoringJson([] { return CallbackInfo(); });
    return fields;
}

} // namespace QuorinSDKNS
