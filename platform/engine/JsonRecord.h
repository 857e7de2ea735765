// The one record mapping: a field table per record type drives both reading a record from a JSON object and
// writing it as one, by field name, each field through its codec (FieldCodec.h). Reading: keys matched case
// by case, unknown keys ignored, a missing or null member keeps the field's default (unless the codec reads
// null, as optionals and references do), a required member that is missing or null is an error; every
// fault is a JsonFieldError naming the member. Writing: one member per field in table order.
// A record type R supplies `static const engine::JsonFields<R>& jsonFields();`; content types keep their
// table in the type registry. Tables are built once and then only read (any thread).
#pragma once

#include <concepts>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/FieldCodec.h"
#include "platform/engine/JsonReader.h"
#include "platform/engine/JsonWriter.h"

namespace engine {

template <class R>
class JsonFields;

template <class R>
concept JsonRecordType = requires {
    { R::jsonFields() } -> std::same_as<const JsonFields<R>&>;
};

// One mapped field of R: its JSON key and how to read and write it.
template <class R>
struct JsonField {
    std::string name;
    bool required = false;
    bool readsNull = false;
    std::function<void(const Json&, R&, const FieldContext&)> read;
    std::function<Json(const R&, const FieldContext&)> write;
    std::function<void(std::string&, const R&, const FieldContext&)> append; // write as compact text
};

// A field stored in `member` of R (or of a type T derived from R, for a registry of a base, or of a base T of
// R), under the key `name`, through `codec` (the value type's FieldCodec by default).
template <class R, class T, class V, class Codec = FieldCodec<V>>
requires(std::derived_from<T, R> ||
         std::derived_from<R, T>) JsonField<R> jsonFieldOf(std::string name, V T::*member, Codec codec = {},
                                                           bool required = false) {
    auto read = [member, codec](const Json& json, R& record, const FieldContext& context) {
        codec.read(json, static_cast<T&>(record).*member, context);
    };
    auto write = [member, codec](const R& record, const FieldContext& context) {
        return codec.write(static_cast<const T&>(record).*member, context);
    };
    auto append = [member, codec](std::string& out, const R& record, const FieldContext& context) {
        appendField(out, codec, static_cast<const T&>(record).*member, context);
    };
    return JsonField<R>{std::move(name), required,         ReadsNull<Codec>,
                        std::move(read), std::move(write), std::move(append)};
}

// The record type of a field: R when given, else the class that declares the member.
template <class R, class T>
using FieldOwner = std::conditional_t<std::is_void_v<R>, T, R>;

template <class R = void, class T, class V, class Codec = FieldCodec<V>>
JsonField<FieldOwner<R, T>> jsonField(std::string name, V T::*member, Codec codec = {}) {
    return jsonFieldOf<FieldOwner<R, T>>(std::move(name), member, std::move(codec));
}

// A field whose member must be present and not null.
template <class R = void, class T, class V, class Codec = FieldCodec<V>>
JsonField<FieldOwner<R, T>> requiredJsonField(std::string name, V T::*member, Codec codec = {}) {
    return jsonFieldOf<FieldOwner<R, T>>(std::move(name), member, std::move(codec), true);
}

// A member written with a fixed value and not read (a format number).
template <class R>
JsonField<R> constantJsonField(std::string name, Json value) {
    auto append = [value](std::string& out, const R&, const FieldContext&) { appendCompactJson(out, value); };
    return JsonField<R>{std::move(name),
                        false,
                        false,
                        [](const Json&, R&, const FieldContext&) {},
                        [value = std::move(value)](const R&, const FieldContext&) { return value; },
                        std::move(append)};
}

template <class R>
class JsonFields {
public:
    using Make = std::function<R()>;

    JsonFields() = default;
    explicit JsonFields(std::initializer_list<JsonField<R>> fields) : fields_(fields) {}
    // `makeDefault` gives the record that reading starts from.
    JsonFields(Make makeDefault, std::initializer_list<JsonField<R>> fields)
        : makeDefault_(std::move(makeDefault)), fields_(fields) {}

    // A record that takes no part in the mapping: written as {}, read as its default whatever the JSON holds.
    static JsonFields ignoringJson(Make makeDefault) {
        JsonFields fields(std::move(makeDefault), {});
        fields.ignoresJson_ = true;
        return fields;
    }

    void add(JsonField<R> field) { fields_.push_back(std::move(field)); }
    std::size_t size() const { return fields_.size(); }

    // The record that reading starts from: the maker's, else R{}.
    R makeDefault() const {
        if constexpr (std::is_default_constructible_v<R>)
            if (!makeDefault_) return R{};
        return makeDefault_();
    }
    bool ignoresJson() const { return ignoresJson_; }

    // Sets the fields of `record` named in `object`; throws JsonFieldError for a member it cannot take, and
    // JsonError "JSON text is not an object" for anything but an object.
    void readInto(const Json& object, R& record, const FieldContext& context = {}) const {
        if (ignoresJson_) return;
        if (!object.is_object()) throw JsonError("JSON text is not an object");
        for (const JsonField<R>& field : fields_) {
            const auto member = object.find(field.name);
            const bool absent = member == object.end() || (member->is_null() && !field.readsNull);
            if (absent) {
                if (field.required) throw JsonFieldError(field.name, "is missing");
                continue;
            }
            try {
                field.read(*member, record, context);
            } catch (const JsonFieldError& error) {
                throw error.within(field.name);
            }
        }
    }

    // A new record from its default, filled from `object`.
    R read(const Json& object, const FieldContext& context = {}) const {
        R record = makeDefault();
        readInto(object, record, context);
        return record;
    }

    Json write(const R& record, const FieldContext& context = {}) const {
        Json out = Json::object();
        for (const JsonField<R>& field : fields_)
            out[field.name] = field.write(record, context);
        return out;
    }

    // The same object as write(), appended straight as compact JSON text.
    void append(std::string& out, const R& record, const FieldContext& context = {}) const {
        out += '{';
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            if (i) out += ',';
            JsonWriter::appendText(out, fields_[i].name);
            out += ':';
            fields_[i].append(out, record, context);
        }
        out += '}';
    }

private:
    Make makeDefault_;
    std::vector<JsonField<R>> fields_;
    bool ignoresJson_ = false;
};

// A nested object read and written through the table `fields` (for a type whose table is not its own
// jsonFields(), or to read one kind through another table).
template <class R>
struct TableCodec {
    const JsonFields<R>* fields;

    R fresh() const { return fields->makeDefault(); }
    void read(const Json& json, R& value, const FieldContext& context) const {
        if (fields->ignoresJson()) {
            value = fields->makeDefault();
            return;
        }
        if (!json.is_object()) throw JsonFieldError("is not an object");
        R record = fields->makeDefault();
        fields->readInto(json, record, context);
        value = std::move(record);
    }
    Json write(const R& value, const FieldContext& context) const { return fields->write(value, context); }
    void append(std::string& out, const R& value) const { fields->append(out, value); }
};

template <class R>
TableCodec<R> tableCodec(const JsonFields<R>& fields) {
    return TableCodec<R>{&fields};
}

// A nested record of a type with its own table.
template <JsonRecordType R>
struct FieldCodec<R> {
    static R fresh() { return R::jsonFields().makeDefault(); }
    static void read(const Json& json, R& value, const FieldContext& context) {
        tableCodec(R::jsonFields()).read(json, value, context);
    }
    static Json write(const R& value, const FieldContext& context) {
        return R::jsonFields().write(value, context);
    }
    static void append(std::string& out, const R& value) { R::jsonFields().append(out, value); }
};

// None for a none or empty text; throws JsonError for a text that is not one JSON object or whose members
// do not fit the record.
template <JsonRecordType R>
std::optional<R> parseJsonRecord(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    return R::jsonFields().read(JsonReader::parse(*text));
}

// The record as compact JSON text.
template <JsonRecordType R>
std::string writeJsonRecord(const R& record) {
    std::string out;
    R::jsonFields().append(out, record);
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
