// The failure and status record of the SDK bridge: a result code and a message.
// A plain record read from and written to JSON by field name (jsonFields).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/JsonRecord.h"

namespace QuorinSDKNS {

class State {
public:
    State(std::int32_t code, std::string msg);

    std::int32_t code = 0;
    std::string msg;

    static const engine::JsonFields<State>& jsonFields();
};

} // namespace QuorinSDKNS
