/*
 * Parses text with nlohmann/json, turning the library's exceptions into JsonError with the reason
 * kept.
 */
#include "platform/engine/JsonReader.h"

namespace engine {

Json JsonReader::parse(std::string_view text) {
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& error) {
        throw JsonError(std::string("Invalid JSON: ") + error.what());
    }
}

} // namespace engine
