/*
 * Converts the record to and from JSON text through the engine's record functions, with
 * jsonFields() as the table of keys and members.
 */
#include "QuorinSDK/AttributionInfo.h"

namespace QuorinSDKNS {

// A text added to the class needs an entry here to take part in the JSON.
const engine::JsonFields<AttributionInfo>& AttributionInfo::jsonFields() {
    // Built on the first call and kept for the process, so the returned reference stays valid.
    static const engine::JsonFields<AttributionInfo> fields(
        [] { return AttributionInfo(); }, {
                                              engine::jsonField("attrid", &AttributionInfo::attrid),
                                              engine::jsonField("network", &AttributionInfo::network),
                                              engine::jsonField("campaign", &AttributionInfo::campaign),
                                              engine::jsonField("adgroup", &AttributionInfo::adgroup),
                                              engine::jsonField("creative", &AttributionInfo::creative),
                                          });
    return fields;
}

std::optional<AttributionInfo> AttributionInfo::FromJson(const std::optional<std::string>& str) {
    return engine::parseJsonRecord<AttributionInfo>(str);
}

std::string AttributionInfo::ToJson() const {
    return engine::writeJsonRecord(*this);
}

} // namespace QuorinSDKNS
