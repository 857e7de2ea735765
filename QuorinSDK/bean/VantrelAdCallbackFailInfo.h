// The play failure of a rewarded video, with its code as a text.
// A plain record read from and written to JSON by field name (jsonFields).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/JsonRecord.h"

namespace QuorinSDKNS {

class VantrelAdCallbackFailInfo {
public:
    VantrelAdCallbackFailInfo() = default;

    std::string unitId;
    std::string code;
    std::string message;

    static const engine::JsonFields<VantrelAdCallbackFailInfo>& jsonFields();
};

} // namespace QuorinSDKNS
