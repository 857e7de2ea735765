// The SDK's init answer.
// A plain record read from and written to JSON by field name (jsonFields).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/JsonRecord.h"

namespace QuorinSDKNS {

class InitSuccessResult {
public:
    InitSuccessResult() = default;

    bool isSuccess = false;
    std::string msg;

    // None for a none or empty text; throws engine::JsonError for a text that is not a JSON object.
    static std::optional<InitSuccessResult> FromJson(const std::optional<std::string>& str);
    std::string ToJson() const;

    static const engine::JsonFields<InitSuccessResult>& jsonFields();
};

} // namespace QuorinSDKNS
