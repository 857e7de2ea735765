// The success answer of sign-out: a result code and a message.
// A plain record read from and written to JSON by field name (jsonFields).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/JsonRecord.h"

namespace QuorinSDKNS {

class SignOutResult {
public:
    SignOutResult(std::int32_t code, std::string msg);

    std::int32_t code = 0;
    std::string msg;

    static const engine::JsonFields<SignOutResult>& jsonFields();
};

} // namespace QuorinSDKNS
