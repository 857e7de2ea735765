/*
 * Builds the state record and its JSON table, whose factory lambda has to supply both constructor
 * arguments.
 */
#include "QuorinSDK/bean/State.h"

namespace QuorinSDKNS {

State::State(std::int32_t code, std::string msg) : code(code), msg(std::move(msg)) {}

const engine::JsonFields<State>& State::jsonFields() {
    static const engine::JsonFields<State> fields(
        [] { return State(0, ""); },
        {engine::jsonField("code", &State::code), engine::jsonField("msg", &State::msg)});
    return fields;
}

} // namespace QuorinSDKNS
