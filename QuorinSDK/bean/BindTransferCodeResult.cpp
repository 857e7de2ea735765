/*
 * Constructor and JSON field table of the transfer code binding answer, which names a game and an
 * account.
 */
#include "QuorinSDK/bean/BindTransferCodeResult.h"

namespace QuorinSDKNS {

BindTransferCodeResult::BindTransferCodeResult(std::string gameId, std::int64_t gameAccountId)
    : gameId(std::move(gameId)), gameAccountId(gameAccountId) {}

const engine::JsonFields<BindTransferCodeResult>& BindTransferCodeResult::jsonFields() {
    // The factory supplies the blank record, an empty gameId and account 0, for the fields to
    // fill.
    static const engine::JsonFields<BindTransferCodeResult> fields(
        [] { return BindTransferCodeResult("", 0); },
        {engine::jsonField("gameId", &BindTransferCodeResult::gameId),
         engine::jsonField("gameAccountId", &BindTransferCodeResult::gameAccountId)});
    return fields;
}

} // namespace QuorinSDKNS
