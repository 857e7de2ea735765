/*
 * Lists which JSON name fills which member, in one table built at the first jsonFields call.
 */
#include "QuorinSDK/bean/PlatformAccountInfo.h"

namespace QuorinSDKNS {

const engine::JsonFields<PlatformAccountInfo>& PlatformAccountInfo::jsonFields() {
    // The quoted names are the wire keys, so renaming a member is harmless but changing a string
    // breaks the match.
    static const engine::JsonFields<PlatformAccountInfo> fields(
        [] { return PlatformAccountInfo(); },
        {engine::jsonField("platform", &PlatformAccountInfo::platform),
         engine::jsonField("hasLinked", &PlatformAccountInfo::hasLinked),
         engine::jsonField("uniqeId", &PlatformAccountInfo::uniqeId),
         engine::jsonField("iconUrl", &PlatformAccountInfo::iconUrl),
         engine::jsonField("nickName", &PlatformAccountInfo::nickName)});
    return fields;
}

} // namespace QuorinSDKNS
