// Messages addressed to a scene object by name: an operation name and one optional text, delivered to
// every component of the first live object of that name that registers the operation. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Delivers the message; answers how many components took it. A missing object or an operation that no
// component registers is logged as a warning.
int deliverMessage(std::string_view objectName, std::string_view operation,
                   const std::optional<std::string>& text);

} // namespace engine
