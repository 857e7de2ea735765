/*
 * Builds the sign-out record and its JSON table; with no default constructor, the table's factory
 * lambda must pass both constructor arguments itself.
 */
#include "QuorinSDK/bean/SignOutResult.h"

namespace QuorinSDKNS {

SignOutResult::SignOutResult(std::int32_t code, std::string msg) : code(code), msg(std::move(msg)) {}

const engine::JsonFields<SignOutResult>& SignOutResult::jsonFields() {
    static const engine::JsonFields<SignOutResult> fields(
        [] { return SignOutResult(0, ""); },
        {engine::jsonField("code", &SignOutResult::code), engine::jsonField("msg", &SignOutResult::msg)});
    return fields;
}

} // namespace QuorinSDKNS
