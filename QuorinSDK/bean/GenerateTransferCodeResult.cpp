/*
 * Constructor and JSON field table of the transfer code generation answer, a record with a single
 * text.
 */
#include "QuorinSDK/bean/GenerateTransferCodeResult.h"

namespace QuorinSDKNS {

GenerateTransferCodeResult::GenerateTransferCodeResult(std::string transferCode)
    : transferCode(std::move(transferCode)) {}

const engine::JsonFields<GenerateTransferCodeResult>& GenerateTransferCodeResult::jsonFields() {
    // Built once; each new record starts with an empty code.
    static const engine::JsonFields<GenerateTransferCodeResult> fields(
        [] { return GenerateTransferCodeResult(""); },
        {engine::jsonField("transferCode", &GenerateTransferCodeResult::transferCode)});
    return fields;
}

} // namespace QuorinSDKNS
