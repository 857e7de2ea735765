// Facts about the ad behind an ad event. Its fields take no part in the JSON mapping, so a parsed one always
// holds the constructor's state (revenue 0, empty texts).
#pragma once

#include <string>

#include "platform/engine/JsonRecord.h"
#include "platform/engine/JsonValue.h"

namespace QuorinSDKNS {

class CallbackInfo {
public:
    CallbackInfo() = default;

    // A new, empty map on every call.
    engine::JsonTextMap GetAdditionInfo() const { return {}; }
    double GetRevenue() const { return revenue; }
    std::string GetAdSourceId() const { return adsourceId; }
    std::string GetNetworkFirmId() const { return network; }
    std::string GetNetworkPlacement() const { return placementId; }

    static const engine::JsonFields<CallbackInfo>& jsonFields();

private:
    double revenue = 0;
    std::string network;
    std::string placementId;
    std::string adsourceId;
};

} // namespace QuorinSDKNS
