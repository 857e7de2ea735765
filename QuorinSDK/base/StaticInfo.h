// The device facts: fifteen texts (empty until a parsed text sets them) and isVpn, isProxy (-1 until then).
// Made only by fromJson.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/JsonRecord.h"

namespace QuorinSDKNS {

class StaticInfo {
public:
    std::string gameName;
    std::string pn;
    std::string appVersion;
    std::string deviceid;
    std::string platform;
    std::string idfa;
    std::string uid;
    std::string sessionId;
    std::string idfv;
    std::string android_id;
    std::string band;
    std::string model;
    std::string deviceName;
    std::string systemVersion;
    std::string network;
    std::int32_t isVpn = -1;
    std::int32_t isProxy = -1;

    // None for a none or empty text; throws engine::JsonError for a text that is not a JSON object.
    static std::optional<StaticInfo> fromJson(const std::optional<std::string>& str);
    std::string toJson() const;

    static const engine::JsonFields<StaticInfo>& jsonFields();

private:
    StaticInfo() = default;
};

} // namespace QuorinSDKNS
