// The platform's JSON reader for general values. Objects keep insertion order (a key given twice keeps its
// first position and its last value) and integers up to 64 bits are read exactly. Any thread.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/engine/Error.h"

namespace engine {

using Json = nlohmann::ordered_json;

// A text that is not valid JSON, or JSON of the wrong shape for what the caller reads from it.
class JsonError : public Error {
public:
    explicit JsonError(const std::string& what) : Error(what) {}
};

class JsonReader {
public:
    // Throws JsonError when the text is not one valid JSON value.
    static Json parse(std::string_view text);
};

} // namespace engine
