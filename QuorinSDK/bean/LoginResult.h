// The answer of a login by account type.
// A plain record read from and written to JSON by field name (jsonFields).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/JsonRecord.h"

namespace QuorinSDKNS {

class LoginResult {
public:
    LoginResult() = default;

    std::int64_t gameAccountId = 0;
    std::string saveGameId;
    std::int64_t saveId = 0;
    std::string loginType;
    std::string sessionToken;
    bool isNew = false;

    static const engine::JsonFields<LoginResult>& jsonFields();
};

} // namespace QuorinSDKNS
