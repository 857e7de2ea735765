/*
 * Walks a JSON value recursively and appends its text to one shared string, without spaces or line
 * breaks. Scalars and keys go through JsonWriter; arrays and objects call back into the same
 * function for each item, so [1,[2,true]] comes out exactly so.
 */
#include "platform/engine/FieldCodec.h"

namespace engine {

void appendCompactJson(std::string& out, const Json& value) {
    switch (value.type()) {
    case Json::value_t::boolean:
        out += value.get<bool>() ? "true" : "false";
        return;
    case Json::value_t::number_integer:
        JsonWriter::appendInteger(out, value.get<std::int64_t>());
        return;
    // Kept apart from the signed case because values above 9223372036854775807 do not fit
    // std::int64_t.
    case Json::value_t::number_unsigned:
        JsonWriter::appendInteger(out, value.get<std::uint64_t>());
        return;
    case Json::value_t::number_float:
        JsonWriter::appendDouble(out, value.get<double>());
        return;
    case Json::value_t::string:
        JsonWriter::appendText(out, value.get_ref<const std::string&>());
        return;
    case Json::value_t::array: {
        out += '[';
        bool first = true;
        for (const Json& item : value) {
            if (!first) out += ',';
            first = false;
            appendCompactJson(out, item);
        }
        out += ']';
        return;
    }
    case Json::value_t::object: {
        out += '{';
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            if (!first) out += ',';
            first = false;
            JsonWriter::appendText(out, key);
            out += ':';
            appendCompactJson(out, item);
        }
        out += '}';
        return;
    }
    // Binary and discarded values have no JSON text, so they too are written as null.
    case Json::value_t::null:
    case Json::value_t::binary:
    case Json::value_t::discarded:
        break;
    }
    out += "null";
}

} // namespace engine
