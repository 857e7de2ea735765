// The answer of transfer code generation.
// A plain record read from and written to JSON by field name (jsonFields).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/JsonRecord.h"

namespace QuorinSDKNS {

class GenerateTransferCodeResult {
public:
    explicit GenerateTransferCodeResult(std::string transferCode);

    std::string transferCode;

    static const engine::JsonFields<GenerateTransferCodeResult>& jsonFields();
};

} // namespace QuorinSDKNS
