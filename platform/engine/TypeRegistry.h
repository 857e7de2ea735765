// Registries of types that content names: component types and configuration record types, each with a
// factory and a table of fields settable by name. Filled at start-up (and by loaded game code).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/engine/JsonRecord.h"

namespace engine {

class ConfigRecord;

template <class Base>
class TypeRegistry {
public:
    struct Type {
        std::string name;
        std::function<std::unique_ptr<Base>()> make;
        JsonFields<Base> fields;
    };

    // Adds fields to a registered type: registry.add<Label>("Label").field("text", &Label::text).
    template <class T>
    class Builder {
    public:
        explicit Builder(Type& type) : type_(type) {}
        template <class V>
        Builder& field(std::string name, V T::*member) {
            type_.fields.add(jsonFieldOf<Base>(std::move(name), member));
            return *this;
        }

    private:
        Type& type_;
    };

    // Registers T under `name` (replacing an earlier registration of that name).
    template <class T>
    Builder<T> add(std::string name) {
        return add<T>(std::move(name), [] { return std::make_unique<T>(); });
    }
    // The same, with instances made by `make` instead of T's default constructor.
    template <class T>
    Builder<T> add(std::string name, std::function<std::unique_ptr<T>()> make) {
        Type& type = types_[name];
        type = Type{name, [make = std::move(make)] { return std::unique_ptr<Base>(make()); }, {}};
        byType_[std::type_index(typeid(T))] = name;
        return Builder<T>(type);
    }

    const Type* find(std::string_view name) const {
        auto it = types_.find(std::string(name));
        return it == types_.end() ? nullptr : &it->second;
    }
    const Type* typeOf(const Base& instance) const {
        auto it = byType_.find(std::type_index(typeid(instance)));
        return it == byType_.end() ? nullptr : find(it->second);
    }

    // Sets the fields named in `fields` (a JSON object; null sets none); unknown names are ignored, a bad
    // value throws JsonFieldError prefixed with the type's name.
    static void readFields(const Type& type, Base& instance, const Json& fields,
                           const FieldContext& context) {
        if (fields.is_null()) return;
        try {
            if (!fields.is_object()) throw JsonFieldError("fields", "is not an object");
            type.fields.readInto(fields, instance, context);
        } catch (const JsonError& error) {
            throw JsonError(type.name + ": " + error.what());
        }
    }
    static Json writeFields(const Type& type, const Base& instance, const FieldContext& context) {
        return type.fields.write(instance, context);
    }

private:
    std::map<std::string, Type, std::less<>> types_;
    std::map<std::type_index, std::string> byType_;
};

using ComponentRegistry = TypeRegistry<Component>;
using RecordRegistry = TypeRegistry<ConfigRecord>;

} // namespace engine
