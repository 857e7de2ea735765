// One entry of the remote configuration.
// A plain record read from and written to JSON by field name (jsonFields).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/JsonRecord.h"

class OnlineParamPair {
public:
    OnlineParamPair() = default;

    std::string key;
    std::string value;

    static const engine::JsonFields<OnlineParamPair>& jsonFields();
};
