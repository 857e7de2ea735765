/*
 * Ties unitId and the nested callbackInfo record to their JSON names, in one table that later
 * calls share.
 */
#include "QuorinSDK/bean/VantrelAdCallbackInfo.h"

namespace QuorinSDKNS {

const engine::JsonFields<VantrelAdCallbackInfo>& VantrelAdCallbackInfo::jsonFields() {
    static const engine::JsonFields<VantrelAdCallbackInfo> fields(
        [] { return VantrelAdCallbackInfo(); },
        {engine::jsonField("unitId", &VantrelAdCallbackInfo::unitId),
         engine::jsonField("callbackInfo", &VantrelAdCallbackInfo::callbackInfo)});
    return fields;
}

} // namespace QuorinSDKNS
