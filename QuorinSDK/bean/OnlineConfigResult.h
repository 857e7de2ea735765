// The remote configuration answer: whether it was fetched and its entries in order.
// A plain record read from and written to JSON by field name (jsonFields).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "QuorinSDK/bean/OnlineParamPair.h"
#include "platform/engine/JsonRecord.h"

class OnlineConfigResult {
public:
    OnlineConfigResult() = default;

    bool isSuccess = false;
    std::vector<OnlineParamPair> data;

    static const engine::JsonFields<OnlineConfigResult>& jsonFields();
};
