// How a field of a component or record is read from and written to content JSON. Plain values map to
// JSON values; enums to their number; Handle<SceneObject> and Handle<C> (a component) to {"ref": path},
// the path of the referenced object in the tree being built ("" is the tree's root).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Error.h"
#include "platform/engine/Handle.h"

namespace engine {

class SceneObject;
class Component;
using Json = nlohmann::ordered_json;

// Resolves object references while a tree is built, and names them while one is written.
struct FieldContext {
    std::function<SceneObject*(const Json& reference)> resolve; // reference is never null here
    std::function<Json(const SceneObject*)> pathOf;
};

template <class V, class = void>
struct FieldCodec {
    static void read(const Json& json, V& value, const FieldContext&) { value = json.get<V>(); }
    static Json write(const V& value, const FieldContext&) { return Json(value); }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void read(const Json& json, E& value, const FieldContext&) {
        value = static_cast<E>(json.get<std::underlying_type_t<E>>());
    }
    static Json write(const E& value, const FieldContext&) {
        return Json(static_cast<std::underlying_type_t<E>>(value));
    }
};

template <class V>
struct FieldCodec<std::optional<V>> {
    static void read(const Json& json, std::optional<V>& value, const FieldContext& context) {
        if (json.is_null()) {
            value.reset();
            return;
        }
        V inner{};
        FieldCodec<V>::read(json, inner, context);
        value = std::move(inner);
    }
    static Json write(const std::optional<V>& value, const FieldContext& context) {
        return value ? FieldCodec<V>::write(*value, context) : Json(nullptr);
    }
};

SceneObject* resolveReference(const Json& json, const FieldContext& context);
Component* firstComponentMatching(SceneObject& object, const std::function<bool(Component&)>& match);

template <class T>
struct FieldCodec<Handle<T>> {
    static void read(const Json& json, Handle<T>& value, const FieldContext& context) {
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
