// The answer of the login check.
// A plain record read from and written to JSON by field name (jsonFields).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/JsonRecord.h"

namespace QuorinSDKNS {

class CheckLoginResult {
public:
    CheckLoginResult(std::string gameId, std::int64_t gameAccountId, std::string saveGameId,
                     std::int64_t saveId, std::string loginType);

    std::string gameId;
    std::int64_t gameAccountId = 0;
    std::string saveGameId;
    std::int64_t saveId = 0;
    std::string loginType;

    static const engine::JsonFields<CheckLoginResult>& jsonFields();
};

} // namespace QuorinSDKNS
