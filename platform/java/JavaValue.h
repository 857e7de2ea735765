// A value that crosses to Java as an argument, or comes back from Java into a proxy method: a String (none
// is a Java null), int, boolean, float, byte[] or any Java object.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/java/JavaObject.h"

namespace java {

using JavaBytes = std::vector<std::uint8_t>;
using JavaValue = std::variant<std::optional<std::string>, std::int32_t, bool, float, JavaBytes, JavaObject>;

} // namespace java
