/*
 * Ties the rewarded video failure to its JSON names; these are "code" and "message", not the
 * "errorCode" and "errorMsg" of QuorinAdFailedInfo.
 */
#include "QuorinSDK/bean/VantrelAdCallbackFailInfo.h"

namespace QuorinSDKNS {

const engine::JsonFields<VantrelAdCallbackFailInfo>& VantrelAdCallbackFailInfo::jsonFields() {
    static const engine::JsonFields<VantrelAdCallbackFailInfo> fields(
        [] { return VantrelAdCallbackFailInfo(); },
        {engine::jsonField("unitId", &VantrelAdCallbackFailInfo::unitId),
         engine::jsonField("code", &VantrelAdCallbackFailInfo::code),
         engine::jsonField("message", &VantrelAdCallbackFailInfo::message)});
    return fields;
}

} // namespace QuorinSDKNS
