// An ad event of the banner, app-open, interstitial or rewarded video ads; its callbackInfo
// never carries what Java wrote under "callbackInfo".
// A plain record read from and written to JSON by field name (jsonFields).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "QuorinSDK/CallbackInfo.h"
#include "platform/engine/JsonRecord.h"

namespace QuorinSDKNS {

class VantrelAdCallbackInfo {
public:
    VantrelAdCallbackInfo() = default;

    std::string unitId;
    CallbackInfo callbackInfo;

    static const engine::JsonFields<VantrelAdCallbackInfo>& jsonFields();
};

} // namespace QuorinSDKNS
