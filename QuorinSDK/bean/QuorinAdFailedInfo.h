// A load failure of an ad, or the play failure of an interstitial, with a numeric code.
// A plain record read from and written to JSON by field name (jsonFields).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/JsonRecord.h"

namespace QuorinSDKNS {

class QuorinAdFailedInfo {
public:
    QuorinAdFailedInfo() = default;

    std::string unitId;
    std::int32_t errorCode = 0;
    std::string errorMsg;

    static const engine::JsonFields<QuorinAdFailedInfo>& jsonFields();
};

} // namespace QuorinSDKNS
