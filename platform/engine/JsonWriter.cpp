#include "platform/engine/JsonWriter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

#include "platform/engine/Utf8.h"

namespace engine {
namespace {

// Appends to a string through a cursor: the string grows geometrically ahead of the cursor and is cut to
// what was written when the output ends.
class Output {
public:
    explicit Output(std::string& out) : out_(out), used_(out.size()) {}
    ~Output() { out_.resize(used_); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // Room for n more characters at the cursor; commit() what was written.
    char* room(std::size_t n) {
        if (used_ + n > out_.size()) out_.resize(std::max(out_.size() * 2, used_ + n + 256));
        return out_.data() + used_;
    }
    void commit(const char* end) { used_ = static_cast<std::size_t>(end - out_.data()); }
    void put(char c) {
        *room(1) = c;
        ++used_;
    }
    void put(std::string_view text) {
        std::memcpy(room(text.size()), text.data(), text.size());
        used_ += text.size();
    }

private:
    std::string& out_;
    std::size_t used_;
};

constexpr char hexDigits[] = "0123456789abcdef";

void appendCodeUnit(Output& out, char16_t unit) {
    switch (unit) {
    case u'"':
        out.put("\\\"");
        return;
    case u'\\':
        out.put("\\\\");
        return;
    case u'\b':
        out.put("\\b");
        return;
    case u'\f':
        out.put("\\f");
        return;
    case u'\n':
        out.put("\\n");
        return;
    case u'\r':
        out.put("\\r");
        return;
    case u'\t':
        out.put("\\t");
        return;
    default:
        break;
    }
    if (unit >= 0x20 && unit <= 0x7e) {
        out.put(static_cast<char>(unit));
        return;
    }
    const char escaped[] = {'\\',
                            'u',
                            hexDigits[(unit >> 12) & 0xf],
                            hexDigits[(unit >> 8) & 0xf],
                            hexDigits[(unit >> 4) & 0xf],
                            hexDigits[unit & 0xf]};
    out.put(std::string_view(escaped, sizeof escaped));
}

// A code point as its UTF-16 code units; one beyond U+10FFFF counts as U+FFFD.
void appendCodePoint(Output& out, char32_t point) {
    if (point > 0x10ffff) point = 0xfffd;
    if (point > 0xffff) {
        const char32_t offset = point - 0x10000;
        appendCodeUnit(out, static_cast<char16_t>(0xd800 + (offset >> 10)));
        appendCodeUnit(out, static_cast<char16_t>(0xdc00 + (offset & 0x3ff)));
        return;
    }
    appendCodeUnit(out, static_cast<char16_t>(point));
}

constexpr std::array<bool, 256> escapedBytes = [] {
    std::array<bool, 256> table{};
    for (std::size_t byte = 0; byte < table.size(); ++byte)
        table[byte] = byte < 0x20 || byte > 0x7e || byte == '"' || byte == '\\';
    return table;
}();

void appendText(Output& out, std::string_view text) {
    // Copies while nothing needs an escape; most keys and values end here.
    char* start = out.room(text.size() + 2);
    *start++ = '"';
    std::size_t i = 0;
    while (i < text.size() && !escapedBytes[static_cast<unsigned char>(text[i])]) {
        start[i] = text[i];
        ++i;
    }
    if (i == text.size()) {
        start[i] = '"';
        out.commit(start + i + 1);
        return;
    }
    out.commit(start + i);
    while (i < text.size()) {
        appendCodePoint(out, engine::decodeUtf8(text, i));
        std::size_t run = i;
        while (run < text.size() && !escapedBytes[static_cast<unsigned char>(text[run])])
            ++run;
        out.put(text.substr(i, run - i));
        i = run;
    }
    out.put('"');
}

template <class I>
void appendInteger(Output& out, I value) {
    char* start = out.room(24);
    out.commit(std::to_chars(start, start + 24, value).ptr);
}

// Lays out a number given as its significant digits (no trailing zeros wanted) and decimal exponent in the
// general format of the given precision; returns the end of what it wrote (at most 26 characters).
char* layOutGeneral(char* out, bool negative, const char* digits, std::size_t count, int exponent,
                    int precision) {
    while (count > 1 && digits[count - 1] == '0')
        --count;
    if (negative) *out++ = '-';
    if (exponent <= -5 || exponent >= precision) {
        *out++ = digits[0];
        if (count > 1) {
            *out++ = '.';
            out = std::copy(digits + 1, digits + count, out);
        }
        *out++ = 'E';
        *out++ = exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude >= 100) *out++ = static_cast<char>('0' + magnitude / 100);
        *out++ = static_cast<char>('0' + magnitude / 10 % 10);
        *out++ = static_cast<char>('0' + magnitude % 10);
        return out;
    }
    if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, -exponent - 1, '0');
        return std::copy(digits, digits + count, out);
    }
    const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (count <= integerDigits) {
        out = std::copy(digits, digits + count, out);
        return std::fill_n(out, integerDigits - count, '0');
    }
    out = std::copy(digits, digits + integerDigits, out);
    *out++ = '.';
    return std::copy(digits + integerDigits, digits + count, out);
}

// The significant digits and decimal exponent of a positive value rendered by to_chars in scientific form.
struct Decimal {
    char digits[24];
    std::size_t count = 0;
    int exponent = 0;
};

Decimal decimalOf(const char* rendered, const char* end) {
    Decimal decimal;
    const char* e = rendered;
    while (*e != 'e')
        ++e;
    for (const char* c = rendered; c < e; ++c)
        if (*c != '.') decimal.digits[decimal.count++] = *c;
    const bool negativeExponent = e[1] == '-';
    int magnitude = 0;
    for (const char* c = e + 2; c < end; ++c)
        magnitude = magnitude * 10 + (*c - '0');
    decimal.exponent = negativeExponent ? -magnitude : magnitude;
    return decimal;
}

// value rounded to `precision` significant digits; true when that reads back to value.
template <class F>
bool roundedDecimal(F value, int precision, Decimal& decimal) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, precision - 1);
    F back{};
    const auto parsed = std::from_chars(buffer, result.ptr, back, std::chars_format::scientific);
    decimal = decimalOf(buffer, result.ptr);
    return parsed.ec == std::errc() && back == value;
}

// The shorter of two renderings that reads back: `shortPrecision` digits, else `longPrecision`.
template <class F>
int byRoundTrip(F magnitude, int shortPrecision, int longPrecision, Decimal& decimal) {
    if (roundedDecimal(magnitude, shortPrecision, decimal)) return shortPrecision;
    roundedDecimal(magnitude, longPrecision, decimal);
    return longPrecision;
}

using Wide = unsigned __int128;

constexpr std::array<Wide, 23> powersOfTen = [] {
    std::array<Wide, 23> powers{};
    Wide power = 1;
    for (Wide& entry : powers) {
        entry = power;
        power *= 10;
    }
    return powers;
}();

int bitLength(Wide value) {
    const auto high = static_cast<std::uint64_t>(value >> 64);
    return high != 0 ? 128 - std::countl_zero(high)
                     : 64 - std::countl_zero(static_cast<std::uint64_t>(value));
}

// A normal double with decimal exponent `exponent` rounded (half to even) to 17 significant digits by exact
// integer arithmetic: digits = m * 2^q * 10^(16 - exponent) for the value m * 2^q. False when the terms do
// not fit in 128 bits (values below about 1e-6 or from about 1e22 on).
bool seventeenDigits(double magnitude, int exponent, Decimal& decimal) {
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const Wide m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int q = static_cast<int>(bits >> 52) - 1075;
    const int scale = 16 - exponent;
    if (scale > 22 || scale < -22) return false;
    Wide digits = 0;
    Wide remainder = 0;
    Wide denominator = 0;
    if (scale >= 0 && q < 0) {
        // Below 2^53 the divisor is a power of two.
        const Wide numerator = m * powersOfTen[static_cast<std::size_t>(scale)];
        if (-q > 126) return false;
        digits = numerator >> -q;
        denominator = Wide{1} << -q;
        remainder = numerator & (denominator - 1);
    } else {
        Wide numerator = scale >= 0 ? m * powersOfTen[static_cast<std::size_t>(scale)] : m;
        denominator = scale >= 0 ? Wide{1} : powersOfTen[static_cast<std::size_t>(-scale)];
        if (q >= 0) {
            if (bitLength(numerator) + q > 127) return false;
            numerator <<= q;
        } else {
            if (bitLength(denominator) - q > 127) return false;
            denominator <<= -q;
        }
        digits = numerator / denominator;
        remainder = numerator % denominator;
    }
    const Wide rest = denominator - remainder;
    if (remainder > rest || (remainder == rest && (digits & 1) != 0)) ++digits;
    if (digits < powersOfTen[16] || digits >= powersOfTen[17]) return false;
    const auto result = std::to_chars(decimal.digits, decimal.digits + sizeof decimal.digits,
                                      static_cast<std::uint64_t>(digits));
    decimal.count = static_cast<std::size_t>(result.ptr - decimal.digits);
    decimal.exponent = exponent;
    return true;
}

// x rounded half to even to an integer, for x = numerator / 2^shift (shift >= 1).
Wide roundedShift(Wide numerator, int shift) {
    Wide whole = numerator >> shift;
    const Wide remainder = numerator & ((Wide{1} << shift) - 1);
    const Wide half = Wide{1} << (shift - 1);
    if (remainder > half || (remainder == half && (whole & 1) != 0)) ++whole;
    return whole;
}

// `digits` holds `precision` digits (or is 10^precision after rounding up) for the decimal exponent.
void setDigits(Decimal& decimal, Wide digits, int exponent, int precision) {
    if (digits == powersOfTen[static_cast<std::size_t>(precision)]) {
        digits /= 10;
        ++exponent;
    }
    const auto result = std::to_chars(decimal.digits, decimal.digits + sizeof decimal.digits,
                                      static_cast<std::uint64_t>(digits));
    decimal.count = static_cast<std::size_t>(result.ptr - decimal.digits);
    decimal.exponent = exponent;
}

// The 15-or-17 choice by exact integer arithmetic for a normal double m * 2^q from about 1e-6 to 1e15,
// where q < 0 and every term fits in 128 bits: the 15-digit decimal R reads back when it lies within half
// a unit in the last place of the value (a quarter below a power of two), ties going to an even m. False
// outside that range.
bool byExactDigits(double magnitude, Decimal& decimal, int& precision) {
    const auto bits = std::bit_cast<std::uint64_t>(magnitude);
    const int biased = static_cast<int>(bits >> 52);
    const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int shift = 1075 - biased;                // the value is mantissa / 2^shift
    int exponent = ((biased - 1023) * 78913) >> 18; // floor(log10(2^binaryExponent))
    if (exponent < -6 || exponent > 13 || shift > 80) return false;
    const Wide m = mantissa;
    if ((m * powersOfTen[static_cast<std::size_t>(14 - exponent)]) >> shift >= powersOfTen[15]) ++exponent;
    const int scale = 14 - exponent;
    const Wide scaled = m * powersOfTen[static_cast<std::size_t>(scale)];
    const Wide rounded = roundedShift(scaled, shift);
    const Wide back = rounded << shift;
    const Wide distance = back > scaled ? back - scaled : scaled - back;
    const Wide unit = powersOfTen[static_cast<std::size_t>(scale)]; // one ulp, in the same units
    const bool narrowBelow = mantissa == (std::uint64_t{1} << 52) && back < scaled;
    const Wide reach = narrowBelow ? 4 * distance : 2 * distance;
    const bool readsBack = reach < unit || (reach == unit && (mantissa & 1) == 0);
    if (readsBack) {
        precision = 15;
        setDigits(decimal, rounded, exponent, 15);
        return true;
    }
    precision = 17;
    setDigits(decimal, roundedShift(m * powersOfTen[static_cast<std::size_t>(scale + 2)], shift), exponent,
              17);
    return true;
}

// The same choice for a normal double from its shortest round-trip digits S. If S has at most 15 digits,
// 15 digits read back, and the double's ulp (below 0.23 units of the 15th digit) keeps S the nearest
// 15-digit decimal, so S is the 15-digit rendering. Otherwise 15 digits do not read back; with 17 digits S
// is the nearest 17-digit decimal, and only 16-digit S need a rendering of their own (S lies strictly
// inside its decade, so it carries the value's decimal exponent).
int byShortestDigits(double magnitude, Decimal& decimal) {
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    decimal = decimalOf(buffer, result.ptr);
    if (decimal.count <= 15) return 15;
    if (decimal.count == 16 && !seventeenDigits(magnitude, decimal.exponent, decimal))
        roundedDecimal(magnitude, 17, decimal);
    return 17;
}

template <class F>
void appendFloating(Output& out, F value) {
    if (std::isnan(value)) {
        out.put("NaN");
        return;
    }
    if (std::isinf(value)) {
        out.put(value < 0 ? "-Infinity" : "Infinity");
        return;
    }
    const bool negative = std::signbit(value);
    if (value == 0) {
        out.put(negative ? "-0" : "0");
        return;
    }
    const F magnitude = negative ? -value : value;
    Decimal decimal;
    int precision = 0;
    if constexpr (std::is_same_v<F, double>) {
        if (magnitude < std::numeric_limits<double>::min())
            precision = byRoundTrip(magnitude, 15, 17, decimal);
        else if (!byExactDigits(magnitude, decimal, precision))
            precision = byShortestDigits(magnitude, decimal);
    } else {
        precision = byRoundTrip(magnitude, 7, 9, decimal);
    }
    out.commit(
        layOutGeneral(out.room(32), negative, decimal.digits, decimal.count, decimal.exponent, precision));
}

void appendValue(Output& out, const JsonValue& value);

template <class Map>
void appendMap(Output& out, const Map& map) {
    out.put('{');
    bool first = true;
    for (const auto& [key, value] : map) {
        if (!first) out.put(',');
        first = false;
        appendText(out, key);
        out.put(':');
        if constexpr (std::is_same_v<Map, JsonTextMap>) {
            if (value)
                appendText(out, *value);
            else
                out.put("null");
        } else {
            appendValue(out, value);
        }
    }
    out.put('}');
}

void appendValue(Output& out, const JsonValue& value) {
    struct Visitor {
        Output& out;
        void operator()(std::monostate) const { out.put("null"); }
        void operator()(const std::string& text) const { appendText(out, text); }
        void operator()(bool flag) const { out.put(flag ? "true" : "false"); }
        void operator()(char32_t character) const {
            out.put('"');
            appendCodePoint(out, character);
            out.put('"');
        }
        void operator()(std::int64_t number) const { appendInteger(out, number); }
        void operator()(std::uint64_t number) const { appendInteger(out, number); }
        void operator()(float number) const { appendFloating(out, number); }
        void operator()(double number) const { appendFloating(out, number); }
        void operator()(const std::shared_ptr<const JsonList>& list) const {
            out.put('[');
            bool first = true;
            for (const JsonValue& item : *list) {
                if (!first) out.put(',');
                first = false;
                appendValue(out, item);
            }
            out.put(']');
        }
        void operator()(const std::shared_ptr<const JsonMap>& map) const { appendMap(out, *map); }
        void operator()(const std::shared_ptr<const JsonTextMap>& map) const { appendMap(out, *map); }
        void operator()(const JsonTextForm& other) const { appendText(out, other.text); }
    };
    std::visit(Visitor{out}, value.variant());
}

} // namespace

std::string JsonWriter::write(const JsonValue& value) {
    std::string out;
    append(out, value);
    return out;
}

void JsonWriter::append(std::string& out, const JsonValue& value) {
    Output output(out);
    appendValue(output, value);
}

void JsonWriter::appendText(std::string& out, std::string_view text) {
    Output output(out);
    engine::appendText(output, text);
}

void JsonWriter::appendDouble(std::string& out, double value) {
    Output output(out);
    appendFloating(output, value);
}

void JsonWriter::appendFloat(std::string& out, float value) {
    Output output(out);
    appendFloating(output, value);
}

void JsonWriter::appendInteger(std::string& out, std::int64_t value) {
    Output output(out);
    engine::appendInteger(output, value);
}

void JsonWriter::appendInteger(std::string& out, std::uint64_t value) {
    Output output(out);
    engine::appendInteger(output, value);
}

} // namespace engine
