// The answer of the user info request, with the account's sign-in platforms.
// A plain record read from and written to JSON by field name (jsonFields).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "QuorinSDK/bean/PlatformAccountInfo.h"
#include "platform/engine/JsonRecord.h"

namespace QuorinSDKNS {

class UserInfoResult {
public:
    UserInfoResult() = default;

    std::string gameId;
    std::int64_t gameAccountId = 0;
    std::string saveGameId;
    std::int64_t saveId = 0;
    std::vector<PlatformAccountInfo> loginInfo;

    static const engine::JsonFields<UserInfoResult>& jsonFields();
};

} // namespace QuorinSDKNS
