// The answer of the bound transfer code request.
// A plain record read from and written to JSON by field name (jsonFields).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/JsonRecord.h"

namespace QuorinSDKNS {

class GetBindTransferCodeResult {
public:
    GetBindTransferCodeResult(std::string gameId, std::int64_t gameAccountId);

    std::string gameId;
    std::int64_t gameAccountId = 0;

    static const engine::JsonFields<GetBindTransferCodeResult>& jsonFields();
};

} // namespace QuorinSDKNS
