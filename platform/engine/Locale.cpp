/*
 * Holds one number format for the process and parses text to doubles with it. The format is read
 * from the system locale on first use and stays until it is set again. Parsing rewrites the text
 * into a plain form with '.' and no group separators, which from_chars reads the same under any
 * locale.
 */
#include "platform/engine/Locale.h"

#include <charconv>
#include <clocale>
#include <langinfo.h>
#include <locale.h>
#include <system_error>

#include "platform/engine/WhiteSpace.h"

namespace engine {
namespace {

NumberFormat& currentFormat() {
    static NumberFormat format = Locale::systemNumberFormat();
    return format;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool consume(std::string_view& text, std::string_view token) {
    // An empty token would match anywhere; as a decimal separator it would put a '.' into every
    // number.
    if (token.empty() || !text.starts_with(token)) return false;
    text.remove_prefix(token.size());
    return true;
}

// Appends the digits at the front of text to out; returns how many there were.
std::size_t takeDigits(std::string_view& text, std::string& out) {
    std::size_t count = 0;
    while (!text.empty() && isDigit(text.front())) {
        out += text.front();
        text.remove_prefix(1);
        ++count;
    }
    return count;
}

} // namespace

const NumberFormat& Locale::numberFormat() {
    return currentFormat();
}

void Locale::setNumberFormat(NumberFormat format) {
    currentFormat() = std::move(format);
}

NumberFormat Locale::systemNumberFormat() {
    NumberFormat format;
    locale_t locale = newlocale(LC_NUMERIC_MASK, "", locale_t(0));
    if (locale == locale_t(0)) return format;
    // Copied into strings because the returned pointers may not outlive the locale object.
    const std::string decimal = nl_langinfo_l(RADIXCHAR, locale);
    const std::string group = nl_langinfo_l(THOUSEP, locale);
    freelocale(locale);
    // An empty entry keeps the default; the plain C locale, for one, has no thousands separator.
    if (!decimal.empty()) format.decimalSeparator = decimal;
    if (!group.empty()) format.groupSeparator = group;
    return format;
}

std::optional<double> Locale::parseDouble(std::string_view text) {
    return parseDouble(text, numberFormat());
}

std::optional<double> Locale::parseDouble(std::string_view text, const NumberFormat& format) {
    text = trimWhiteSpace(text);
    std::string normal;
    if (consume(text, "-"))
        normal += '-';
    else
        consume(text, "+");
    std::size_t digits = takeDigits(text, normal);
    // With '.' for groups and ',' for decimals, "-1.234,5" becomes "-1234.5". Group sizes are not
    // checked, so "1.2.3" reads as 123. If both separators are equal, the character counts as
    // decimal.
    while (digits > 0 && format.groupSeparator != format.decimalSeparator && !text.empty() &&
           text.starts_with(format.groupSeparator)) {
        std::string_view rest = text.substr(format.groupSeparator.size());
        // A separator with no digit after it is left in the text; this also ends the loop for an
        // empty separator.
        if (rest.empty() || !isDigit(rest.front())) break;
        text = rest;
        digits += takeDigits(text, normal);
    }
    if (consume(text, format.decimalSeparator)) {
        normal += '.';
        digits += takeDigits(text, normal);
    }
    // Digits on either side are enough: ".5" and "5." pass with a '.' separator, a lone "." does
    // not.
    if (digits == 0) return std::nullopt;
    if (!text.empty() && (text.front() == 'e' || text.front() == 'E')) {
        text.remove_prefix(1);
        normal += 'e';
        if (consume(text, "-"))
            normal += '-';
        else
            consume(text, "+");
        if (takeDigits(text, normal) == 0) return std::nullopt;
    }
    if (!text.empty()) return std::nullopt;
    double value = 0;
    const char* begin = normal.data();
    if (*begin == '-') ++begin;
    const auto result = std::from_chars(begin, normal.data() + normal.size(), value);
    // A number out of range, such as 1e999, gives none, not infinity.
    if (result.ec != std::errc() || result.ptr != normal.data() + normal.size()) return std::nullopt;
    // Negating at the end keeps the sign of zero: "-0" gives -0.0.
    return normal[0] == '-' ? -value : value;
}

} // namespace engine
