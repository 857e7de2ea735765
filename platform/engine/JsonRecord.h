// The record mapping: one field table per record type drives both reading a record from a JSON object and
// writing it as compact JSON, by field name (keys matched case by case, unknown keys ignored, missing keys
// keep the record's defaults). A record type R supplies `static const engine::JsonFields<R>& jsonFields();`.
// Field kinds: std::string, std::int32_t, std::int64_t (exact), bool, a nested record, a vector of records.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/JsonReader.h"
#include "platform/engine/JsonWriter.h"

namespace engine {

template <class R>
class JsonFields;

template <class R>
concept JsonRecordType = requires {
    { R::jsonFields() } -> std::same_as<const JsonFields<R>&>;
};

namespace jsonrecord {

[[noreturn]] inline void wrongKind(std::string_view field, std::string_view expected) {
    throw JsonError("JSON member \"" + std::string(field) + "\" is not " + std::string(expected));
}

template <class V>
struct Codec;

template <>
struct Codec<std::string> {
    static void read(const Json& json, std::string& value, std::string_view field) {
        if (!json.is_string()) wrongKind(field, "a string");
        value = json.get<std::string>();
    }
    static void write(std::string& out, const std::string& value) { JsonWriter::appendText(out, value); }
};

template <>
struct Codec<bool> {
    static void read(const Json& json, bool& value, std::string_view field) {
        if (!json.is_boolean()) wrongKind(field, "a boolean");
        value = json.get<bool>();
    }
    static void write(std::string& out, bool value) { out += value ? "true" : "false"; }
};

template <std::signed_integral I>
requires(!std::same_as<I, bool>) struct Codec<I> {
    static void read(const Json& json, I& value, std::string_view field) {
        if (json.is_number_unsigned()) {
            const auto number = json.get<std::uint64_t>();
            if (number > static_cast<std::uint64_t>(std::numeric_limits<I>::max()))
                wrongKind(field, "in range");
            value = static_cast<I>(number);
            return;
        }
        if (!json.is_number_integer()) wrongKind(field, "an integer");
        const auto number = json.get<std::int64_t>();
        if (number < std::numeric_limits<I>::min() || number > std::numeric_limits<I>::max())
            wrongKind(field, "in range");
        value = static_cast<I>(number);
    }
    static void write(std::string& out, I value) {
        JsonWriter::appendInteger(out, static_cast<std::int64_t>(value));
    }
};

template <JsonRecordType R>
struct Codec<R> {
    static void read(const Json& json, R& value, std::string_view field) {
        const JsonFields<R>& fields = R::jsonFields();
        if (fields.ignoresJson()) {
            value = fields.makeDefault();
            return;
        }
        if (!json.is_object()) wrongKind(field, "an object");
        value = fields.read(json);
    }
    static void write(std::string& out, const R& value) { R::jsonFields().write(out, value); }
};

template <JsonRecordType R>
struct Codec<std::vector<R>> {
    static void read(const Json& json, std::vector<R>& value, std::string_view field) {
        if (!json.is_array()) wrongKind(field, "an array");
        std::vector<R> items;
        items.reserve(json.size());
        for (const Json& element : json) {
            R item = R::jsonFields().makeDefault();
            Codec<R>::read(element, item, field);
            items.push_back(std::move(item));
        }
        value = std::move(items);
    }
    static void write(std::string& out, const std::vector<R>& value) {
        out += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i) out += ',';
            Codec<R>::write(out, value[i]);
        }
        out += ']';
    }
};

} // namespace jsonrecord

// One mapped field: its JSON key and how to read and write it.
template <class R>
struct JsonField {
    std::string name;
    std::function<void(const Json&, R&)> read;
    std::function<void(std::string&, const R&)> write;
};

// A field of record R stored in the member `member`, under the key `name`.
template <class R, class V>
JsonField<R> jsonField(std::string name, V R::*member) {
    auto read = [member, name](const Json& json, R& record) {
        jsonrecord::Codec<V>::read(json, record.*member, name);
    };
    auto write = [member](std::string& out, const R& record) {
        jsonrecord::Codec<V>::write(out, record.*member);
    };
    return JsonField<R>{name, std::move(read), std::move(write)};
}

template <class R>
class JsonFields {
public:
    using Make = std::function<R()>;

    JsonFields(Make makeDefault, std::initializer_list<JsonField<R>> fields)
        : makeDefault_(std::move(makeDefault)), fields_(fields) {}

    // A record that takes no part in the mapping: written as {}, read as its default whatever the JSON holds.
    static JsonFields ignoringJson(Make makeDefault) {
        JsonFields fields(std::move(makeDefault), {});
        fields.ignoresJson_ = true;
        return fields;
    }

    R makeDefault() const { return makeDefault_(); }
    bool ignoresJson() const { return ignoresJson_; }

    // Reads a record from a JSON object; JSON null in a member leaves that field at its default.
    R read(const Json& object) const {
        R record = makeDefault_();
        if (ignoresJson_) return record;
        if (!object.is_object()) throw JsonError("JSON text is not an object");
        for (const JsonField<R>& field : fields_) {
            const auto member = object.find(field.name);
            if (member == object.end() || member->is_null()) continue;
            field.read(*member, record);
        }
        return record;
    }

    void write(std::string& out, const R& record) const {
        out += '{';
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            if (i) out += ',';
            JsonWriter::appendText(out, fields_[i].name);
            out += ':';
            fields_[i].write(out, record);
        }
        out += '}';
    }

private:
    Make makeDefault_;
    std::vector<JsonField<R>> fields_;
    bool ignoresJson_ = false;
};

// None for a none or empty text; throws JsonError for a text that is not one JSON object.
template <JsonRecordType R>
std::optional<R> parseJsonRecord(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    return R::jsonFields().read(JsonReader::parse(*text));
}

template <JsonRecordType R>
std::string writeJsonRecord(const R& record) {
    std::string out;
    R::jsonFields().write(out, record);
    return out;
}

// The empty text for none.
template <JsonRecordType R>
std::string writeJsonRecord(const std::optional<R>& record) {
    return record ? writeJsonRecord(*record) : std::string();
}

template <JsonRecordType R>
std::string writeJsonRecord(const R* record) {
    return record ? writeJsonRecord(*record) : std::string();
}

} // namespace engine
