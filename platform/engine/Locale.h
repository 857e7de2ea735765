// The number format of the device's current language, an application setting: the player takes it from the
// process locale (LC_NUMERIC from the environment) on first use, tests and the player may set it. Main
// thread only. parseDouble reads numbers the way that language writes them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct NumberFormat {
    std::string decimalSeparator = ".";
    std::string groupSeparator = ",";
};

class Locale {
public:
    static const NumberFormat& numberFormat();
    static void setNumberFormat(NumberFormat format);
    // The format of the process locale's LC_NUMERIC; "." and "," when it names none.
    static NumberFormat systemNumberFormat();

    // A double from text: optional white space around it, an optional leading sign, digits with group
    // separators between them, an optional decimal separator and fraction, an optional exponent (e or E,
    // optional sign, digits). None for anything else, and for a value beyond the range of a double.
    static std::optional<double> parseDouble(std::string_view text);
    static std::optional<double> parseDouble(std::string_view text, const NumberFormat& format);
};

} // namespace engine
