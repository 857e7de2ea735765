/*
 * Constructor and JSON field table of the login check answer; the keys are those of
 * AutoLoginResult without isNew.
 */
#include "QuorinSDK/bean/CheckLoginResult.h"

namespace QuorinSDKNS {

CheckLoginResult::CheckLoginResult(std::string gameId, std::int64_t gameAccountId, std::string saveGameId,
                                   std::int64_t saveId, std::string loginType)
    : gameId(std::move(gameId)), gameAccountId(gameAccountId), saveGameId(std::move(saveGameId)),
      saveId(saveId), loginType(std::move(loginType)) {}

const engine::JsonFields<CheckLoginResult>& CheckLoginResult::jsonFields() {
    // Made once, on first use. The factory's arguments follow the constructor's order, so a field
    // added there needs a blank value here as well as its own table entry.
    static const engine::JsonFields<CheckLoginResult> fields(
        [] { return CheckLoginResult("", 0, "", 0, ""); },
        {engine::jsonField("gameId", &CheckLoginResult::gameId),
         engine::jsonField("gameAccountId", &CheckLoginResult::gameAccountId),
         engine::jsonField("saveGameId", &CheckLoginResult::saveGameId),
         engine::jsonField("saveId", &CheckLoginResult::saveId),
         engine::jsonField("loginType", &CheckLoginResult::loginType)});
    return fields;
}

} // namespace QuorinSDKNS
