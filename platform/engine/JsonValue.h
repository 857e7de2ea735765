// General JSON values for the compact writer: none, text, boolean, character, integers, floats, lists,
// insertion-ordered maps and other objects by their text form. Nested lists and maps are shared, not
// copied: a value that holds a map sees later changes to it. Plain values; no shared state of their own.
// Writing has its own value type because the parsed form (Json, JsonReader.h) cannot carry what the compact
// text depends on: float apart from double (7-or-9 against 15-or-17 digits), a single character, an object
// by its text form, and maps shared by reference. Records go through Json (JsonRecord.h), which has none.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// A map that iterates in insertion order. Setting an existing key replaces its value in place.
template <class V>
class JsonOrderedMap {
public:
    using Entry = std::pair<std::string, V>;

    void set(std::string key, V value) {
        if (V* existing = findMutable(key)) {
            *existing = std::move(value);
            return;
        }
        entries_.emplace_back(std::move(key), std::move(value));
    }
    const V* find(std::string_view key) const {
        for (const Entry& entry : entries_)
            if (entry.first == key) return &entry.second;
        return nullptr;
    }
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    friend bool operator==(const JsonOrderedMap&, const JsonOrderedMap&) = default;

private:
    V* findMutable(std::string_view key) {
        for (Entry& entry : entries_)
            if (entry.first == key) return &entry.second;
        return nullptr;
    }

    std::vector<Entry> entries_;
};

class JsonValue;
using JsonList = std::vector<JsonValue>;
using JsonMap = JsonOrderedMap<JsonValue>;
// A map from text to text; a value may be none.
using JsonTextMap = JsonOrderedMap<std::optional<std::string>>;

// Any other object, carried as its own text form (an enumeration value as its member name).
struct JsonTextForm {
    std::string text;
    friend bool operator==(const JsonTextForm&, const JsonTextForm&) = default;
};

class JsonValue {
public:
    using Variant =
        std::variant<std::monostate, std::string, bool, char32_t, std::int64_t, std::uint64_t, float, double,
                     std::shared_ptr<const JsonList>, std::shared_ptr<const JsonMap>,
                     std::shared_ptr<const JsonTextMap>, JsonTextForm>;

    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(std::nullopt_t) {}
    JsonValue(std::string text) : value_(std::move(text)) {}
    JsonValue(std::string_view text) : value_(std::string(text)) {}
    // A null pointer is none.
    JsonValue(const char* text) {
        if (text) value_ = std::string(text);
    }
    JsonValue(const std::optional<std::string>& text) {
        if (text) value_ = *text;
    }
    JsonValue(bool value) : value_(value) {}
    // A single character, written as a one-character text: char32_t and wchar_t hold a code point (one
    // beyond the BMP becomes a surrogate pair), char16_t a UTF-16 code unit; a plain char and a char8_t
    // are taken as one byte of Latin-1 (0xe9 is é). signed char and unsigned char are 8-bit integers.
    JsonValue(char32_t character) : value_(character) {}
    JsonValue(char16_t character) : value_(char32_t{character}) {}
    JsonValue(wchar_t character) : value_(static_cast<char32_t>(character)) {}
    JsonValue(char character) : value_(char32_t{static_cast<unsigned char>(character)}) {}
    JsonValue(char8_t character) : value_(char32_t{character}) {}
    template <std::integral I>
    requires(!std::same_as<I, bool> && !std::same_as<I, char> && !std::same_as<I, char8_t> &&
             !std::same_as<I, char16_t> && !std::same_as<I, char32_t> && !std::same_as<I, wchar_t>)
        JsonValue(I value) {
        if constexpr (std::is_signed_v<I>)
            value_ = static_cast<std::int64_t>(value);
        else
            value_ = static_cast<std::uint64_t>(value);
    }
    JsonValue(float value) : value_(value) {}
    JsonValue(double value) : value_(value) {}
    // A decimal number; written as the nearest double.
    JsonValue(long double value) : value_(static_cast<double>(value)) {}
    JsonValue(JsonList list) : value_(std::make_shared<const JsonList>(std::move(list))) {}
    JsonValue(JsonMap map) : value_(std::make_shared<const JsonMap>(std::move(map))) {}
    JsonValue(JsonTextMap map) : value_(std::make_shared<const JsonTextMap>(std::move(map))) {}
    // Shared containers; a null pointer is none.
    JsonValue(std::shared_ptr<const JsonList> list) { setShared(std::move(list)); }
    JsonValue(std::shared_ptr<const JsonMap> map) { setShared(std::move(map)); }
    JsonValue(std::shared_ptr<const JsonTextMap> map) { setShared(std::move(map)); }
    JsonValue(std::shared_ptr<JsonList> list) { setShared(std::shared_ptr<const JsonList>(std::move(list))); }
    JsonValue(std::shared_ptr<JsonMap> map) { setShared(std::shared_ptr<const JsonMap>(std::move(map))); }
    JsonValue(std::shared_ptr<JsonTextMap> map) {
        setShared(std::shared_ptr<const JsonTextMap>(std::move(map)));
    }
    JsonValue(JsonTextForm other) : value_(std::move(other)) {}

    const Variant& variant() const { return value_; }
    bool isNone() const { return std::holds_alternative<std::monostate>(value_); }
    // The text when the value is a text, else null.
    const std::string* text() const { return std::get_if<std::string>(&value_); }

private:
    template <class P>
    void setShared(P pointer) {
        if (pointer) value_ = std::move(pointer);
    }

    Variant value_;
};

} // namespace engine
