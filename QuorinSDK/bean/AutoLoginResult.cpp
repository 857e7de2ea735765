/*
 * Holds the constructor of the automatic login answer and the table that ties its members to JSON
 * keys.
 */
#include "QuorinSDK/bean/AutoLoginResult.h"

namespace QuorinSDKNS {

// In the initialisers the inner name is the parameter and the outer one the member, so each text
// is moved, not copied, into place.
AutoLoginResult::AutoLoginResult(std::string gameId, std::int64_t gameAccountId, std::string saveGameId,
                                 std::int64_t saveId, std::string loginType, bool isNew)
    : gameId(std::move(gameId)), gameAccountId(gameAccountId), saveGameId(std::move(saveGameId)),
      saveId(saveId), loginType(std::move(loginType)), isNew(isNew) {}

const engine::JsonFields<AutoLoginResult>& AutoLoginResult::jsonFields() {
    // There is no default constructor, so the factory spells out a blank record: empty texts, zero
    // ids, isNew false.
    static const engine::JsonFields<AutoLoginResult> fields(
        [] { return AutoLoginResult("", 0, "", 0, "", false); },
        {engine::jsonField("gameId", &AutoLoginResult::gameId),
         engine::jsonField("gameAccountId", &AutoLoginResult::gameAccountId),
         engine::jsonField("saveGameId", &AutoLoginResult::saveGameId),
         engine::jsonField("saveId", &AutoLoginResult::saveId),
         engine::jsonField("loginType", &AutoLoginResult::loginType),
         engine::jsonField("isNew", &AutoLoginResult::isNew)});
    return fields;
}

} // namespace QuorinSDKNS
