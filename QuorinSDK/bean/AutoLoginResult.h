// The answer of automatic login.
// A plain record read from and written to JSON by field name (jsonFields).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/JsonRecord.h"

namespace QuorinSDKNS {

class AutoLoginResult {
public:
    AutoLoginResult(std::string gameId, std::int64_t gameAccountId, std::string saveGameId,
                    std::int64_t saveId, std::string loginType, bool isNew);

    std::string gameId;
    std::int64_t gameAccountId = 0;
    std::string saveGameId;
    std::int64_t saveId = 0;
    std::string loginType;
    bool isNew = false;

    static const engine::JsonFields<AutoLoginResult>& jsonFields();
};

} // namespace QuorinSDKNS
