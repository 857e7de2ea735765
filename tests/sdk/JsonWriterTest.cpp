#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>

#include "platform/engine/JsonWriter.h"

namespace {

using engine::JsonList;
using engine::JsonMap;
using engine::JsonTextMap;
using engine::JsonValue;
using engine::JsonWriter;

struct WriteCase {
    const char* name;
    JsonValue value;
    std::string expected;
};

class CompactWriter : public testing::TestWithParam<WriteCase> {};

TEST_P(CompactWriter, WritesTheExpectedText) {
    EXPECT_EQ(JsonWriter::write(GetParam().value), GetParam().expected);
}

JsonMap mapOf(std::initializer_list<std::pair<std::string, JsonValue>> entries) {
    JsonMap map;
    for (const auto& [key, value] : entries)
        map.set(key, value);
    return map;
}

INSTANTIATE_TEST_SUITE_P(
    Values, CompactWriter,
    testing::Values(
        WriteCase{"None", JsonValue(), "null"},
        WriteCase{"NullText", JsonValue(static_cast<const char*>(nullptr)), "null"},
        WriteCase{"QuoteBackslashSolidus", JsonValue("a\"b\\c/d"), R"("a\"b\\c/d")"},
        WriteCase{"ShortEscapes", JsonValue("\b\f\n\r\t"), R"("\b\f\n\r\t")"},
        WriteCase{"OtherControls", JsonValue(std::string("\x0b\x01\x1f\x7f", 4)),
                  R"("\u000b\u0001\u001f\u007f")"},
        WriteCase{"NonAscii", JsonValue("\xc3\xa9\xe4\xb8\xad"), R"("\u00e9\u4e2d")"},
        WriteCase{"SurrogatePair", JsonValue("\xf0\x9f\x98\x80"), R"("\ud83d\ude00")"},
        WriteCase{"MalformedUtf8",
                  JsonValue("a\xff"
                            "b\xe4\xb8"),
                  R"("a\ufffdb\ufffd\ufffd")"},
        WriteCase{"QuoteTabDelChinese", JsonValue("\"\t\x7f\xe4\xb8\xad"), R"("\"\t\u007f\u4e2d")"},
        WriteCase{"True", JsonValue(true), "true"}, WriteCase{"False", JsonValue(false), "false"},
        WriteCase{"Character", JsonValue(u'x'), R"("x")"},
        WriteCase{"CharacterEscaped", JsonValue(u'\u00e9'), R"("\u00e9")"},
        WriteCase{"Char32Character", JsonValue(U'x'), R"("x")"},
        WriteCase{"WideCharacter", JsonValue(L'x'), R"("x")"},
        WriteCase{"Utf8Character", JsonValue(u8'x'), R"("x")"},
        WriteCase{"PlainChar", JsonValue('x'), R"("x")"},
        WriteCase{"PlainCharLatin1", JsonValue(static_cast<char>(0xe9)), R"("\u00e9")"},
        WriteCase{"Char32BeyondBmp", JsonValue(U'\U0001F600'), R"("\ud83d\ude00")"},
        WriteCase{"LoneSurrogateUnit", JsonValue(char16_t{0xd83d}), R"("\ud83d")"},
        WriteCase{"UnsignedChar", JsonValue(static_cast<unsigned char>(200)), "200"},
        WriteCase{"SignedChar", JsonValue(static_cast<signed char>(-3)), "-3"},
        WriteCase{"Int8", JsonValue(std::int8_t{-5}), "-5"},
        WriteCase{"Int64Max", JsonValue(std::numeric_limits<std::int64_t>::max()), "9223372036854775807"},
        WriteCase{"Int64Min", JsonValue(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        WriteCase{"UInt64Max", JsonValue(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
        WriteCase{"FloatTenth", JsonValue(0.1f), "0.1"},
        WriteCase{"FloatThird", JsonValue(1.0f / 3), "0.333333343"},
        WriteCase{"FloatLarge", JsonValue(1e10f), "1E+10"},
        WriteCase{"FloatWhole", JsonValue(1234567.0f), "1234567"}, WriteCase{"Half", JsonValue(0.5), "0.5"},
        WriteCase{"Hundred", JsonValue(100.0), "100"},
        WriteCase{"TenThousandth", JsonValue(0.0001), "0.0001"},
        WriteCase{"HundredThousandth", JsonValue(0.00001), "1E-05"},
        WriteCase{"TenToTwenty", JsonValue(1e20), "1E+20"},
        WriteCase{"Third", JsonValue(1.0 / 3), "0.33333333333333331"},
        WriteCase{"Price", JsonValue(4.99), "4.99"}, WriteCase{"Negative", JsonValue(-2.5), "-2.5"},
        WriteCase{"PointThree", JsonValue(0.1 + 0.2), "0.30000000000000004"},
        WriteCase{"FifteenDigits", JsonValue(123456789012345.0), "123456789012345"},
        WriteCase{"TenToFifteen", JsonValue(1e15), "1E+15"},
        WriteCase{"MaxDouble", JsonValue(std::numeric_limits<double>::max()), "1.7976931348623157E+308"},
        WriteCase{"Denormal", JsonValue(5e-324), "4.94065645841247E-324"},
        WriteCase{"Zero", JsonValue(0.0), "0"}, WriteCase{"Decimal", JsonValue(1.25L), "1.25"},
        WriteCase{"NegativeZero", JsonValue(-0.0), "-0"},
        WriteCase{"FloatNegativeZero", JsonValue(-0.0f), "-0"},
        WriteCase{"SeventeenDigitsFixed", JsonValue(1.0 / 3 * 1000), "333.33333333333331"},
        WriteCase{"SeventeenDigitsBelowOne", JsonValue(0.1 + 0.7), "0.79999999999999993"},
        WriteCase{"SeventeenDigitsSmall", JsonValue(0.00012345678901234567), "0.00012345678901234567"},
        WriteCase{"SeventeenDigitsTieToEven", JsonValue(123456789012345.125), "123456789012345.12"},
        WriteCase{"SixteenDigitShortest", JsonValue(1234567890123456.7), "1234567890123456.8"},
        WriteCase{"TwoToFiftyThree", JsonValue(9007199254740992.0), "9007199254740992"},
        WriteCase{"TwoToSixtyThree", JsonValue(9223372036854775808.0), "9.2233720368547758E+18"},
        WriteCase{"TenToSixteen", JsonValue(1e16), "1E+16"},
        WriteCase{"LargeSeventeenDigits", JsonValue(123456789012345680.0), "1.2345678901234568E+17"},
        WriteCase{"TenToHundred", JsonValue(1e100), "1E+100"},
        WriteCase{"NegativeTinyExponent", JsonValue(-1e-5), "-1E-05"},
        WriteCase{"SmallestNormal", JsonValue(2.2250738585072014e-308), "2.2250738585072014E-308"},
        WriteCase{"Subnormal", JsonValue(1e-310), "9.99999999999997E-311"},
        WriteCase{"FloatMax", JsonValue(std::numeric_limits<float>::max()), "3.40282347E+38"},
        WriteCase{"FloatTwoToTwentyFour", JsonValue(16777216.0f), "16777216"},
        WriteCase{"FloatNineDigitWhole", JsonValue(123456789.0f), "123456792"},
        WriteCase{"FloatSevenDigitWhole", JsonValue(9999999.0f), "9999999"},
        WriteCase{"FloatSubnormal", JsonValue(1e-45f), "1.401298E-45"},
        WriteCase{"FloatThreeTenths", JsonValue(0.1f * 3), "0.3"},
        WriteCase{"NaN", JsonValue(std::nan("")), "NaN"},
        WriteCase{"Infinity", JsonValue(std::numeric_limits<double>::infinity()), "Infinity"},
        WriteCase{"MinusInfinity", JsonValue(-std::numeric_limits<float>::infinity()), "-Infinity"},
        WriteCase{"OtherObject", JsonValue(engine::JsonTextForm{"SAFE_TOP"}), R"("SAFE_TOP")"},
        WriteCase{"EmptyMapAndList", JsonValue(JsonList{JsonMap(), JsonList()}), "[{},[]]"},
        WriteCase{"NestedNoWhiteSpace",
                  JsonValue(JsonList{mapOf({{"a", JsonList{1, "x", nullptr}}, {"b", 2.5}}), true}),
                  R"([{"a":[1,"x",null],"b":2.5},true])"},
        WriteCase{"TextMap", JsonValue([] {
                      JsonTextMap map;
                      map.set("k", "v");
                      map.set("none", std::nullopt);
                      map.set("k", "w");
                      return map;
                  }()),
                  R"({"k":"w","none":null})"},
        WriteCase{"KeysEscaped", JsonValue(mapOf({{"\xc3\xa9\"", 1}})), R"({"\u00e9\"":1})"}),
    [](const testing::TestParamInfo<WriteCase>& info) { return info.param.name; });

// The general format of C's printf: %.15G when it reads back, else %.17G (%.7G and %.9G for floats).
std::string printfGeneral(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15G", value);
    if (std::strtod(buffer, nullptr) != value) std::snprintf(buffer, sizeof buffer, "%.17G", value);
    return buffer;
}

std::string printfGeneral(float value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
    if (std::strtof(buffer, nullptr) != value)
        std::snprintf(buffer, sizeof buffer, "%.9G", static_cast<double>(value));
    return buffer;
}

// Every finite bit pattern, short decimals (prices, coordinates) and integers, against printf.
TEST(CompactWriterNumbers, MatchPrintfGeneralFormat) {
    std::mt19937_64 random(20261230);
    int mismatches = 0;
    auto check = [&](auto value) {
        if (!std::isfinite(value)) return;
        const std::string ours = JsonWriter::write(JsonValue(value));
        const std::string theirs = printfGeneral(value);
        if (ours != theirs && ++mismatches <= 5) ADD_FAILURE() << ours << " != " << theirs;
    };
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t bits = random();
        check(std::bit_cast<double>(bits));
        check(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
        check(static_cast<double>(bits % 100000000) / 100);
        check(static_cast<double>(bits >> (bits % 64)));
        check(std::ldexp(static_cast<double>(bits >> 11), static_cast<int>(bits % 200) - 150));
        check(static_cast<float>(bits % 1000000) / 1000);
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(CompactWriterMaps, NestedMapsAreSharedNotCopied) {
    auto inner = std::make_shared<JsonMap>();
    const JsonValue value(mapOf({{"inner", inner}}));
    inner->set("late", 1);
    EXPECT_EQ(JsonWriter::write(value), R"({"inner":{"late":1}})");
}

} // namespace
