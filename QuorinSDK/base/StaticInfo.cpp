/*
 * Maps the device facts to and from JSON through one field table. The table pairs each JSON key
 * with a member, and fromJson and toJson both rely on the record helpers instead of naming fields
 * themselves.
 */
#include "QuorinSDK/base/StaticInfo.h"

namespace QuorinSDKNS {

// A new fact needs a member in the class and an entry here. The quoted key is the name used in the
// JSON, so renaming a member leaves the format alone, while changing the key does not.
const engine::JsonFields<StaticInfo>& StaticInfo::jsonFields() {
    using engine::jsonField;
    // Built on the first call and then reused. The lambda may call the private constructor because
    // it stands inside a member function; its record starts with empty texts and -1 in isVpn and
    // isProxy.
    static const engine::JsonFields<StaticInfo> fields(
        [] { return StaticInfo(); }, {
                                         jsonField("gameName", &StaticInfo::gameName),
                                         jsonField("pn", &StaticInfo::pn),
                                         jsonField("appVersion", &StaticInfo::appVersion),
                                         jsonField("deviceid", &StaticInfo::deviceid),
                                         jsonField("platform", &StaticInfo::platform),
                                         jsonField("idfa", &StaticInfo::idfa),
                                         jsonField("uid", &StaticInfo::uid),
                                         jsonField("sessionId", &StaticInfo::sessionId),
                                         jsonField("idfv", &StaticInfo::idfv),
                                         jsonField("android_id", &StaticInfo::android_id),
                                         jsonField("band", &StaticInfo::band),
                                         jsonField("model", &StaticInfo::model),
                                         jsonField("deviceName", &StaticInfo::deviceName),
                                         jsonField("systemVersion", &StaticInfo::systemVersion),
                                         jsonField("network", &StaticInfo::network),
                                         jsonField("isVpn", &StaticInfo::isVpn),
                                         jsonField("isProxy", &StaticInfo::isProxy),
                                     });
    return fields;
}

std::optional<StaticInfo> StaticInfo::fromJson(const std::optional<std::string>& str) {
    return engine::parseJsonRecord<StaticInfo>(str);
}

std::string StaticInfo::toJson() const {
    return engine::writeJsonRecord(*this);
}

} // namespace QuorinSDKNS
