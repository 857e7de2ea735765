// How one field's value is read from and written to JSON, for the field tables of JsonRecord.h. Texts,
// booleans, integers (range-checked, 64 bits exact), floating-point numbers, enums (as their number), lists,
// optionals and shared values map to JSON values; Handle<SceneObject> and Handle<C> (a component) to
// {"ref": path}, the path of the referenced object in the tree being built ("" is the tree's root).
// A codec is any type with read(json, value, context) and write(value, context); it may add
// append(text, value), the same JSON written straight as compact text (records' fast path), and sets
// `readsNull` when JSON null means something to it (none); otherwise the table keeps a null member's default.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Handle.h"
#include "platform/engine/JsonReader.h"
#include "platform/engine/JsonWriter.h"

namespace engine {

class SceneObject;
class Component;

// Resolves object references while a tree is built, and names them while one is written. Records outside
// content use the empty context.
struct FieldContext {
    std::function<SceneObject*(const Json& reference)> resolve; // reference is a JSON object here
    std::function<Json(const SceneObject*)> pathOf;
};

// A member that is missing, of the wrong JSON kind or out of range. what() is
// `JSON member "<path>" <reason>`, the path leading from the outermost object (`loginInfo[1].uniqeId`).
class JsonFieldError : public JsonError {
public:
    JsonFieldError(std::string path, std::string reason)
        : JsonError("JSON member \"" + path + "\" " + reason), path_(std::move(path)),
          reason_(std::move(reason)) {}
    // The reason alone, for a codec; the table that holds the field adds its name.
    explicit JsonFieldError(std::string reason) : JsonFieldError("", std::move(reason)) {}

    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }
    // The same fault seen from the object or list around it: `step` is a member name or "[index]".
    JsonFieldError within(const std::string& step) const {
        if (path_.empty()) return JsonFieldError(step, reason_);
        return JsonFieldError(step + (path_.front() == '[' ? "" : ".") + path_, reason_);
    }

private:
    std::string path_;
    std::string reason_;
};

template <class V>
struct FieldCodec;

// Appends `value` as compact JSON text by the compact writer's rules (JsonWriter.h).
void appendCompactJson(std::string& out, const Json& value);

// Appends the value as compact JSON text: through the codec's own append where it has one.
template <class C, class V>
void appendField(std::string& out, const C& codec, const V& value, const FieldContext& context) {
    if constexpr (requires { codec.append(out, value); })
        codec.append(out, value);
    else
        appendCompactJson(out, codec.write(value, context));
}

template <class C>
concept ReadsNull = C::readsNull;

// A value to read into: the codec's fresh() where it has one (a record without a default constructor),
// else a value-initialised V.
template <class V, class C>
V freshValue(const C& codec) {
    if constexpr (requires { codec.fresh(); })
        return codec.fresh();
    else
        return V{};
}

template <>
struct FieldCodec<std::string> {
    static void read(const Json& json, std::string& value, const FieldContext&) {
        if (!json.is_string()) throw JsonFieldError("is not a string");
        value = json.get<std::string>();
    }
    static Json write(const std::string& value, const FieldContext&) { return Json(value); }
    static void append(std::string& out, const std::string& value) { JsonWriter::appendText(out, value); }
};

template <>
struct FieldCodec<bool> {
    static void read(const Json& json, bool& value, const FieldContext&) {
        if (!json.is_boolean()) throw JsonFieldError("is not a boolean");
        value = json.get<bool>();
    }
    static Json write(bool value, const FieldContext&) { return Json(value); }
    static void append(std::string& out, bool value) { out += value ? "true" : "false"; }
};

template <std::integral I>
requires(!std::same_as<I, bool>) struct FieldCodec<I> {
    static void read(const Json& json, I& value, const FieldContext&) {
        if (json.is_number_unsigned()) {
            const auto number = json.get<std::uint64_t>();
            if (number > static_cast<std::uint64_t>(std::numeric_limits<I>::max()))
                throw JsonFieldError("is out of range");
            value = static_cast<I>(number);
            return;
        }
        if (!json.is_number_integer()) throw JsonFieldError("is not an integer");
        const auto number = json.get<std::int64_t>();
        if (!std::in_range<I>(number)) throw JsonFieldError("is out of range");
        value = static_cast<I>(number);
    }
    static Json write(I value, const FieldContext&) { return Json(value); }
    static void append(std::string& out, I value) {
        if constexpr (std::is_signed_v<I>)
            JsonWriter::appendInteger(out, static_cast<std::int64_t>(value));
        else
            JsonWriter::appendInteger(out, static_cast<std::uint64_t>(value));
    }
};

template <std::floating_point F>
struct FieldCodec<F> {
    static void read(const Json& json, F& value, const FieldContext&) {
        if (!json.is_number()) throw JsonFieldError("is not a number");
        value = static_cast<F>(json.get<double>());
    }
    static Json write(F value, const FieldContext&) { return Json(static_cast<double>(value)); }
    static void append(std::string& out, F value) {
        JsonWriter::appendDouble(out, static_cast<double>(value));
    }
};

template <class E>
requires std::is_enum_v<E>
struct FieldCodec<E> {
    using Number = std::underlying_type_t<E>;
    static void read(const Json& json, E& value, const FieldContext& context) {
        Number number{};
        FieldCodec<Number>::read(json, number, context);
        value = static_cast<E>(number);
    }
    static Json write(E value, const FieldContext& context) {
        return FieldCodec<Number>::write(static_cast<Number>(value), context);
    }
    static void append(std::string& out, E value) {
        FieldCodec<Number>::append(out, static_cast<Number>(value));
    }
};

// The JSON value itself, unread (a nested document that another decoder takes apart).
template <>
struct FieldCodec<Json> {
    static void read(const Json& json, Json& value, const FieldContext&) { value = json; }
    static Json write(const Json& value, const FieldContext&) { return value; }
    static void append(std::string& out, const Json& value) { appendCompactJson(out, value); }
};

// A list, each element read and written by `Inner`.
template <class V, class Inner = FieldCodec<V>>
struct ListCodec {
    Inner inner{};

    void read(const Json& json, std::vector<V>& value, const FieldContext& context) const {
        if (!json.is_array()) throw JsonFieldError("is not an array");
        std::vector<V> items;
        items.reserve(json.size());
        for (std::size_t i = 0; i < json.size(); ++i) {
            V item = freshValue<V>(inner);
            try {
                inner.read(json[i], item, context);
            } catch (const JsonFieldError& error) {
                throw error.within("[" + std::to_string(i) + "]");
            }
            items.push_back(std::move(item));
        }
        value = std::move(items);
    }
    Json write(const std::vector<V>& value, const FieldContext& context) const {
        Json out = Json::array();
        for (const V& item : value)
            out.push_back(inner.write(item, context));
        return out;
    }
    void append(std::string& out, const std::vector<V>& value) const {
        out += '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i) out += ',';
            appendField(out, inner, value[i], FieldContext{});
        }
        out += ']';
    }
};

// None for JSON null, else the value read by `Inner`.
template <class V, class Inner = FieldCodec<V>>
struct OptionalCodec {
    static constexpr bool readsNull = true;
    Inner inner{};

    void read(const Json& json, std::optional<V>& value, const FieldContext& context) const {
        if (json.is_null()) {
            value.reset();
            return;
        }
        V item = freshValue<V>(inner);
        inner.read(json, item, context);
        value = std::move(item);
    }
    Json write(const std::optional<V>& value, const FieldContext& context) const {
        return value ? inner.write(*value, context) : Json(nullptr);
    }
    void append(std::string& out, const std::optional<V>& value) const {
        if (value)
            appendField(out, inner, *value, FieldContext{});
        else
            out += "null";
    }
};

// A value owned through a shared pointer, read into a new value by `Inner`; a null pointer is written as
// null (and a null member keeps the field's default).
template <class V, class Inner = FieldCodec<V>>
struct SharedCodec {
    Inner inner{};

    void read(const Json& json, std::shared_ptr<V>& value, const FieldContext& context) const {
        std::shared_ptr<V> item;
        if constexpr (requires { inner.fresh(); })
            item = std::make_shared<V>(inner.fresh());
        else
            item = std::make_shared<V>();
        inner.read(json, *item, context);
        value = std::move(item);
    }
    Json write(const std::shared_ptr<V>& value, const FieldContext& context) const {
        return value ? inner.write(*value, context) : Json(nullptr);
    }
    void append(std::string& out, const std::shared_ptr<V>& value) const {
        if (value)
            appendField(out, inner, *value, FieldContext{});
        else
            out += "null";
    }
};

template <class V>
struct FieldCodec<std::vector<V>> : ListCodec<V> {};
template <class V>
struct FieldCodec<std::optional<V>> : OptionalCodec<V> {};
template <class V>
struct FieldCodec<std::shared_ptr<V>> : SharedCodec<V> {};

// The object named by a reference ({"ref": path} in content); null for none.
SceneObject* resolveReference(const Json& json, const FieldContext& context);
Component* firstComponentMatching(SceneObject& object, const std::function<bool(Component&)>& match);

template <class T>
struct FieldCodec<Handle<T>> {
    static constexpr bool readsNull = true;

    static void read(const Json& json, Handle<T>& value, const FieldContext& context) {
        if (!json.is_null() && !json.is_object()) throw JsonFieldError("is not a reference {\"ref\": path}");
        SceneObject* object = resolveReference(json, context);
        if (!object) {
            value = nullptr;
            return;
        }
        if constexpr (std::is_same_v<T, SceneObject>) {
            value = object;
        } else {
            value = dynamic_cast<T*>(firstComponentMatching(
                *object, [](Component& c) { return dynamic_cast<T*>(&c) != nullptr; }));
        }
    }
    static Json write(const Handle<T>& value, const FieldContext& context) {
        if (!value) return Json(nullptr);
        if constexpr (std::is_same_v<T, SceneObject>)
            return context.pathOf(value.get());
        else
            return context.pathOf(&value->sceneObject());
    }
};

} // namespace engine
