// How the package system's own steps report their outcome to each other: the reason a step failed, none
// when it succeeded (transfers, fetches, name checks, initialisation and manifest steps). Operations and
// handles turn it into the status they report to callers (BasicOperation::finish).
#pragma once

#include <optional>
#include <string>

namespace respkg {

using Failure = std::optional<std::string>;

} // namespace respkg
