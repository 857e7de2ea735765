// One sign-in platform of an account; its id on the platform is keyed "uniqeId" on the wire.
// A plain record read from and written to JSON by field name (jsonFields).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/JsonRecord.h"

namespace QuorinSDKNS {

class PlatformAccountInfo {
public:
    PlatformAccountInfo() = default;

    std::string platform;
    bool hasLinked = false;
    std::string uniqeId;
    std::string iconUrl;
    std::string nickName;

    static const engine::JsonFields<PlatformAccountInfo>& jsonFields();
};

} // namespace QuorinSDKNS
