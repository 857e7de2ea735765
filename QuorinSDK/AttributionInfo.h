// The install attribution record: five texts, all empty after construction.
#pragma once

#include <optional>
#include <string>

#include "platform/engine/JsonRecord.h"

namespace QuorinSDKNS {

class AttributionInfo {
public:
    AttributionInfo() = default;

    std::string attrid;
    std::string network;
    std::string campaign;
    std::string adgroup;
    std::string creative;

    // None for a none or empty text; throws engine::JsonError for a text that is not a JSON object.
    static std::optional<AttributionInfo> FromJson(const std::optional<std::string>& str);
    std::string ToJson() const;

    static const engine::JsonFields<AttributionInfo>& jsonFields();
};

} // namespace QuorinSDKNS
