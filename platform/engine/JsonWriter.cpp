#include "platform/engine/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/engine/Utf8.h"

namespace engine {
namespace {

constexpr char hexDigits[] = "0123456789abcdef";

void appendCodeUnit(std::string& out, char16_t unit) {
    switch (unit) {
    case u'"':
        out += "\\\"";
        return;
    case u'\\':
        out += "\\\\";
        return;
    case u'\b':
        out += "\\b";
        return;
    case u'\f':
        out += "\\f";
        return;
    case u'\n':
        out += "\\n";
        return;
    case u'\r':
        out += "\\r";
        return;
    case u'\t':
        out += "\\t";
        return;
    default:
        break;
    }
    if (unit >= 0x20 && unit <= 0x7e) {
        out += static_cast<char>(unit);
        return;
    }
    const char escaped[] = {'\\',
                            'u',
                            hexDigits[(unit >> 12) & 0xf],
                            hexDigits[(unit >> 8) & 0xf],
                            hexDigits[(unit >> 4) & 0xf],
                            hexDigits[unit & 0xf]};
    out.append(escaped, sizeof escaped);
}

bool needsEscape(unsigned char byte) {
    return byte < 0x20 || byte > 0x7e || byte == '"' || byte == '\\';
}

// Lays out a number given as its significant digits and decimal exponent in the general format.
void appendGeneral(std::string& out, bool negative, std::string_view digits, int exponent, int precision) {
    while (digits.size() > 1 && digits.back() == '0')
        digits.remove_suffix(1);
    if (negative) out += '-';
    if (exponent <= -5 || exponent >= precision) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out.append(digits.substr(1));
        }
        out += 'E';
        out += exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10) out += '0';
        out += std::to_string(magnitude);
        return;
    }
    if (exponent < 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-exponent - 1), '0');
        out.append(digits);
        return;
    }
    const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= integerDigits) {
        out.append(digits);
        out.append(integerDigits - digits.size(), '0');
        return;
    }
    out.append(digits.substr(0, integerDigits));
    out += '.';
    out.append(digits.substr(integerDigits));
}

// Renders value with the given significant digits in scientific form ("d.ddde+XX"); true when it reads back.
template <class F>
bool renderScientific(F value, int precision, char (&buffer)[64], std::size_t& length) {
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, precision - 1);
    length = static_cast<std::size_t>(result.ptr - buffer);
    F back{};
    const auto parsed = std::from_chars(buffer, buffer + length, back, std::chars_format::scientific);
    return parsed.ec == std::errc() && back == value;
}

template <class F>
void appendFloating(std::string& out, F value, int shortPrecision, int longPrecision) {
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value < 0 ? "-Infinity" : "Infinity";
        return;
    }
    if (value == 0) {
        out += '0';
        return;
    }
    char buffer[64];
    std::size_t length = 0;
    int precision = shortPrecision;
    if (!renderScientific(value, shortPrecision, buffer, length)) {
        precision = longPrecision;
        renderScientific(value, longPrecision, buffer, length);
    }
    const std::string_view rendered(buffer, length);
    const bool negative = rendered[0] == '-';
    const std::size_t mantissaStart = negative ? 1 : 0;
    const std::size_t e = rendered.find('e');
    char digits[32];
    std::size_t digitCount = 0;
    for (std::size_t i = mantissaStart; i < e; ++i)
        if (rendered[i] != '.') digits[digitCount++] = rendered[i];
    int exponent = 0;
    std::from_chars(rendered.data() + e + (rendered[e + 1] == '+' ? 2 : 1), rendered.data() + length,
                    exponent);
    appendGeneral(out, negative, std::string_view(digits, digitCount), exponent, precision);
}

template <class Map>
void appendMap(std::string& out, const Map& map) {
    out += '{';
    bool first = true;
    for (const auto& [key, value] : map) {
        if (!first) out += ',';
        first = false;
        JsonWriter::appendText(out, key);
        out += ':';
        if constexpr (std::is_same_v<Map, JsonTextMap>) {
            if (value)
                JsonWriter::appendText(out, *value);
            else
                out += "null";
        } else {
            JsonWriter::append(out, value);
        }
    }
    out += '}';
}

} // namespace

std::string JsonWriter::write(const JsonValue& value) {
    std::string out;
    out.reserve(256);
    append(out, value);
    return out;
}

void JsonWriter::append(std::string& out, const JsonValue& value) {
    struct Visitor {
        std::string& out;
        void operator()(std::monostate) const { out += "null"; }
        void operator()(const std::string& text) const { appendText(out, text); }
        void operator()(bool flag) const { out += flag ? "true" : "false"; }
        void operator()(char16_t character) const {
            out += '"';
            appendCodeUnit(out, character);
            out += '"';
        }
        void operator()(std::int64_t number) const { appendInteger(out, number); }
        void operator()(std::uint64_t number) const { appendInteger(out, number); }
        void operator()(float number) const { appendFloat(out, number); }
        void operator()(double number) const { appendDouble(out, number); }
        void operator()(const std::shared_ptr<const JsonList>& list) const {
            out += '[';
            bool first = true;
            for (const JsonValue& item : *list) {
                if (!first) out += ',';
                first = false;
                append(out, item);
            }
            out += ']';
        }
        void operator()(const std::shared_ptr<const JsonMap>& map) const { appendMap(out, *map); }
        void operator()(const std::shared_ptr<const JsonTextMap>& map) const { appendMap(out, *map); }
        void operator()(const JsonTextForm& other) const { appendText(out, other.text); }
    };
    std::visit(Visitor{out}, value.variant());
}

void JsonWriter::appendText(std::string& out, std::string_view text) {
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t run = i;
        while (run < text.size() && !needsEscape(static_cast<unsigned char>(text[run])))
            ++run;
        out.append(text.data() + i, run - i);
        i = run;
        if (i == text.size()) break;
        const char32_t point = engine::decodeUtf8(text, i);
        if (point > 0xffff) {
            const char32_t offset = point - 0x10000;
            appendCodeUnit(out, static_cast<char16_t>(0xd800 + (offset >> 10)));
            appendCodeUnit(out, static_cast<char16_t>(0xdc00 + (offset & 0x3ff)));
        } else {
            appendCodeUnit(out, static_cast<char16_t>(point));
        }
    }
    out += '"';
}

void JsonWriter::appendDouble(std::string& out, double value) {
    appendFloating(out, value, 15, 17);
}

void JsonWriter::appendFloat(std::string& out, float value) {
    appendFloating(out, value, 7, 9);
}

void JsonWriter::appendInteger(std::string& out, std::int64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void JsonWriter::appendInteger(std::string& out, std::uint64_t value) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

} // namespace engine
