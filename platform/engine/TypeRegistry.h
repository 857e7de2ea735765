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

#include "platform/engine/FieldCodec.h"

namespace engine {

class ConfigRecord;

template <class Base>
class TypeRegistry {
public:
    struct Field {
        std::string name;
        std::function<void(Base&, const Json&, const FieldContext&)> read;
        std::function<Json(const Base&, const FieldContext&)> write;
    };
    struct Type {
        std::string name;
        std::function<std::unique_ptr<Base>()> make;
        std::vector<Field> fields;
    };

    // Adds fields to a registered type: registry.add<Label>("Label").field("text", &Label::text).
    template <class T>
    class Builder {
    public:
        explicit Builder(Type& type) : type_(type) {}
        template <class V>
        Builder& field(std::string name, V T::*member) {
            type_.fields.push_back({std::move(name),
                                    [member](Base& b, const Json& j, const FieldContext& c) {
                                        FieldCodec<V>::read(j, static_cast<T&>(b).*member, c);
                                    },
                                    [member](const Base& b, const FieldContext& c) {
                                        return FieldCodec<V>::write(static_cast<const T&>(b).*member, c);
                                    }});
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

    // Sets the fields named in `fields` (a JSON object); unknown names are ignored, bad values throw.
    static void readFields(const Type& type, Base& instance, const Json& fields,
                           const FieldContext& context) {
        if (!fields.is_object()) return;
        for (const auto& field : type.fields) {
            auto it = fields.find(field.name);
            if (it == fields.end()) continue;
            try {
                field.read(instance, *it, context);
            } catch (const nlohmann::json::exception& e) {
                throw Error("field '" + field.name + "' of " + type.name + ": " + e.what());
            }
        }
    }
    static Json writeFields(const Type& type, const Base& instance, const FieldContext& context) {
        Json fields = Json::object();
        for (const auto& field : type.fields)
            fields[field.name] = field.write(instance, context);
        return fields;
    }

private:
    std::map<std::string, Type, std::less<>> types_;
    std::map<std::type_index, std::string> byType_;
};

using ComponentRegistry = TypeRegistry<Component>;
using RecordRegistry = TypeRegistry<ConfigRecord>;

} // namespace engine
