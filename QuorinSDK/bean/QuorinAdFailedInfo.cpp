/*
 * Ties the failure record's three members to their JSON names in one shared table.
 */
#include "QuorinSDK/bean/QuorinAdFailedInfo.h"

namespace QuorinSDKNS {

const engine::JsonFields<QuorinAdFailedInfo>& QuorinAdFailedInfo::jsonFields() {
    // errorCode is a 32-bit number here, whereas VantrelAdCallbackFailInfo holds its "code" as a
    // text.
    static const engine::JsonFields<QuorinAdFailedInfo> fields(
        [] { return QuorinAdFailedInfo(); }, {engine::jsonField("unitId", &QuorinAdFailedInfo::unitId),
                                              engine::jsonField("errorCode", &QuorinAdFailedInfo::errorCode),
                                              engine::jsonField("errorMsg", &QuorinAdFailedInfo::errorMsg)});
    return fields;
}

} // namespace QuorinSDKNS
