/*
 * Constructor and JSON field table of the bound transfer code answer; it carries a game id and an
 * account id.
 */
#include "QuorinSDK/bean/GetBindTransferCodeResult.h"

namespace QuorinSDKNS {

GetBindTransferCodeResult::GetBindTransferCodeResult(std::string gameId, std::int64_t gameAccountId)
    : gameId(std::move(gameId)), gameAccountId(gameAccountId) {}

const engine::JsonFields<GetBindTransferCodeResult>& GetBindTransferCodeResult::jsonFields() {
    // The table is kept for the process, so the returned reference stays valid.
    static const engine::JsonFields<GetBindTransferCodeResult> fields(
        [] { return GetBindTransferCodeResult("", 0); },
        {engine::jsonField("gameId", &GetBindTransferCodeResult::gameId),
         engine::jsonField("gameAccountId", &GetBindTransferCodeResult::gameAccountId)});
    return fields;
}

} // namespace QuorinSDKNS
