/*
 * JSON field table of the answer to a login by account type. Unlike AutoLoginResult it has a
 * sessionToken and no gameId.
 */
#include "QuorinSDK/bean/LoginResult.h"

namespace QuorinSDKNS {

const engine::JsonFields<LoginResult>& LoginResult::jsonFields() {
    // The blank record comes from the member initialisers in the class: zero ids, empty texts,
    // isNew false.
    static const engine::JsonFields<LoginResult> fields(
        [] { return LoginResult(); }, {engine::jsonField("gameAccountId", &LoginResult::gameAccountId),
                                       engine::jsonField("saveGameId", &LoginResult::saveGameId),
                                       engine::jsonField("saveId", &LoginResult::saveId),
                                       engine::jsonField("loginType", &LoginResult::loginType),
                                       engine::jsonField("sessionToken", &LoginResult::sessionToken),
                                       engine::jsonField("isNew", &LoginResult::isNew)});
    return fields;
}

} // namespace QuorinSDKNS
