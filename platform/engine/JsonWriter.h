// The compact JSON writer: no white space anywhere, texts escaped per UTF-16 code unit (everything outside
// printable ASCII as \u and four lower-case hex digits), floats in 7-or-9 and doubles in 15-or-17
// significant digits with E notation (negative zero is -0), NaN and the infinities unquoted. Any thread; no
// shared state.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/JsonValue.h"

namespace engine {

class JsonWriter {
public:
    // A new text for the value.
    static std::string write(const JsonValue& value);

    static void append(std::string& out, const JsonValue& value);
    // A quoted, escaped JSON string. The text is UTF-8; a byte that starts no valid sequence counts as
    // U+FFFD.
    static void appendText(std::string& out, std::string_view text);
    static void appendDouble(std::string& out, double value);
    static void appendFloat(std::string& out, float value);
    static void appendInteger(std::string& out, std::int64_t value);
    static void appendInteger(std::string& out, std::uint64_t value);
};

} // namespace engine
