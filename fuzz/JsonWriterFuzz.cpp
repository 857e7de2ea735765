// Fuzzes the compact JSON writer. The first input byte picks the way: a JSON text read by the platform's
// reader is turned into writer values, written, read back and compared with what was read; or the raw
// bytes are written as one text, which must read back as a text made of printable ASCII only.
#include <cstdint>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "platform/engine/JsonReader.h"
#include "platform/engine/JsonWriter.h"

namespace {

engine::JsonValue toValue(const engine::Json& json) {
    switch (json.type()) {
    case engine::Json::value_t::null:
        return nullptr;
    case engine::Json::value_t::boolean:
        return json.get<bool>();
    case engine::Json::value_t::number_integer:
        return json.get<std::int64_t>();
    case engine::Json::value_t::number_unsigned:
        return json.get<std::uint64_t>();
    case engine::Json::value_t::number_float:
        return json.get<double>();
    case engine::Json::value_t::string:
        return json.get<std::string>();
    case engine::Json::value_t::array: {
        engine::JsonList list;
        for (const auto& item : json)
            list.push_back(toValue(item));
        return list;
    }
    case engine::Json::value_t::object: {
        engine::JsonMap map;
        for (const auto& [key, item] : json.items())
            map.set(key, toValue(item));
        return map;
    }
    default:
        return nullptr;
    }
}

engine::Json readBack(const std::string& written) {
    try {
        return engine::JsonReader::parse(written);
    } catch (const engine::JsonError&) {
        fuzz::check(false, "written JSON does not read back");
    }
    return {};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 1) {
        const std::string written = engine::JsonWriter::write(text);
        for (unsigned char c : written)
            fuzz::check(c >= 0x20 && c < 0x7F, "a written text holds a byte outside printable ASCII");
        fuzz::check(readBack(written).is_string(), "a written text reads back as no text");
        return 0;
    }
    engine::Json json;
    try {
        json = engine::JsonReader::parse(text);
    } catch (const engine::JsonError&) {
        return 0;
    }
    const std::string written = engine::JsonWriter::write(toValue(json));
    fuzz::check(readBack(written) == json, "written JSON reads back to another value");
    return 0;
}
