/*
 * JSON reading and writing of the init answer, with one field table behind both directions.
 */
#include "QuorinSDK/bean/InitSuccessResult.h"

namespace QuorinSDKNS {

const engine::JsonFields<InitSuccessResult>& InitSuccessResult::jsonFields() {
    // A new record starts with isSuccess false, so success has to be stated by the text that is
    // read.
    static const engine::JsonFields<InitSuccessResult> fields(
        [] { return InitSuccessResult(); }, {engine::jsonField("isSuccess", &InitSuccessResult::isSuccess),
                                             engine::jsonField("msg", &InitSuccessResult::msg)});
    return fields;
}

std::optional<InitSuccessResult> InitSuccessResult::FromJson(const std::optional<std::string>& str) {
    return engine::parseJsonRecord<InitSuccessResult>(str);
}

std::string InitSuccessResult::ToJson() const {
    return engine::writeJsonRecord(*this);
}

} // namespace QuorinSDKNS
