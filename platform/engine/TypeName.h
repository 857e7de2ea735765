// Names of types reached by name (components, records, state nodes, messages): each such type declares
// `static constexpr std::string_view TypeName`, its short name without namespace.
#pragma once

#include <concepts>
#include <string_view>

namespace engine {

template <class T>
concept NamedType = requires {
    { T::TypeName } -> std::convertible_to<std::string_view>;
};

template <NamedType T>
constexpr std::string_view typeName() {
    return T::TypeName;
}

} // namespace engine
