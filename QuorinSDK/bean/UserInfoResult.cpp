/*
 * Ties the user info members to their JSON names in one table, built at the first call.
 */
#include "QuorinSDK/bean/UserInfoResult.h"

namespace QuorinSDKNS {

const engine::JsonFields<UserInfoResult>& UserInfoResult::jsonFields() {
    // loginInfo is a list of nested records, whose own names come from
    // PlatformAccountInfo::jsonFields; the two account numbers are 64-bit.
    static const engine::JsonFields<UserInfoResult> fields(
        [] { return UserInfoResult(); }, {engine::jsonField("gameId", &UserInfoResult::gameId),
                                          engine::jsonField("gameAccountId", &UserInfoResult::gameAccountId),
                                          engine::jsonField("saveGameId", &UserInfoResult::saveGameId),
                                          engine::jsonField("saveId", &UserInfoResult::saveId),
                                          engine::jsonField("loginInfo", &UserInfoResult::loginInfo)});
    return fields;
}

} // namespace QuorinSDKNS
