#include <gtest/gtest.h>

#include "platform/engine/Locale.h"

namespace {

using engine::Locale;
using engine::NumberFormat;

struct ParseCase {
    const char* text;
    NumberFormat format;
    std::optional<double> expected;
};

const NumberFormat point{".", ","};
const NumberFormat comma{",", "."};
const NumberFormat narrowSpace{",", "\xe2\x80\xaf"};

class ParseDouble : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseDouble, ReadsTheLanguagesNumbers) {
    EXPECT_EQ(Locale::parseDouble(GetParam().text, GetParam().format), GetParam().expected)
        << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseDouble,
    testing::Values(ParseCase{"4.99", point, 4.99}, ParseCase{" \t-4.99\n", point, -4.99},
                    ParseCase{"+1e3", point, 1000.0}, ParseCase{"2.5E-1", point, 0.25},
                    ParseCase{"1,234.5", point, 1234.5}, ParseCase{".5", point, 0.5},
                    ParseCase{"5.", point, 5.0}, ParseCase{"4,99", comma, 4.99},
                    ParseCase{"1.234,5", comma, 1234.5},
                    ParseCase{"1\xe2\x80\xaf"
                              "234,5",
                              narrowSpace, 1234.5},
                    ParseCase{"4.99", comma, 499.0}, ParseCase{"abc", point, std::nullopt},
                    ParseCase{"", point, std::nullopt}, ParseCase{"1e", point, std::nullopt},
                    ParseCase{"1.2.3", point, std::nullopt}, ParseCase{",5", point, std::nullopt},
                    ParseCase{"1e999", point, std::nullopt}, ParseCase{"4.99USD", point, std::nullopt},
                    ParseCase{"--1", point, std::nullopt}));

TEST(NumberFormatSetting, ParseUsesTheCurrentSetting) {
    const NumberFormat saved = Locale::numberFormat();
    Locale::setNumberFormat(comma);
    EXPECT_EQ(Locale::parseDouble("0,5"), 0.5);
    Locale::setNumberFormat(point);
    EXPECT_EQ(Locale::parseDouble("0.5"), 0.5);
    Locale::setNumberFormat(saved);
}

} // namespace
