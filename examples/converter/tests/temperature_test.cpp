#include "examples/converter/temperature.h"

#include <gtest/gtest.h>

#include <optional>

using converter::Scale;

// Numbers as people type them, in hundredths; what is not one gives none.
TEST(Temperature, ReadsWhatPeopleType) {
    const struct {
        std::u16string text;
        std::optional<long long> hundredths;
    } cases[] = {
        {u"36.6", 3660},  {u"36,6", 3660},     {u"+5", 500},          {u"-5", -500},     {u"\u22125", -500},
        {u".5", 50},      {u"5.", 500},        {u"\u00a0 7 \t", 700}, {u"0.07", 7},      {u"-0", 0},
        {u"", {}},        {u".", {}},          {u"-", {}},            {u"1.234", {}},    {u"1e3", {}},
        {u"--1", {}},     {u"1 000", {}},      {u"5\u00b0", {}},      {u"1,2,3", {}},
        {u"99999999999999999999", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(converter::ParseHundredths(c.text), c.hundredths) << std::string(c.text.begin(), c.text.end());
    }
}

// Worked out by hand: K = C + 273.15, F = C x 9/5 + 32, rounded half away from zero to hundredths.
TEST(Temperature, ConvertsBetweenTheScales) {
    const struct {
        long long value;
        Scale from, to;
        std::optional<long long> result;
    } cases[] = {
        {100, Scale::Fahrenheit, Scale::Celsius, -1722},   // -17.2222...
        {1, Scale::Celsius, Scale::Fahrenheit, 3202},      // 32.018
        {-1, Scale::Celsius, Scale::Fahrenheit, 3198},     // 31.982
        {-27315, Scale::Celsius, Scale::Kelvin, 0},
        {-27316, Scale::Celsius, Scale::Kelvin, {}},
        {-45967, Scale::Fahrenheit, Scale::Kelvin, 0},
        {-45968, Scale::Fahrenheit, Scale::Celsius, {}},
        {-1, Scale::Kelvin, Scale::Kelvin, {}},
        {30000, Scale::Kelvin, Scale::Fahrenheit, 8033},   // 80.33
        {5, Scale::Kelvin, Scale::Celsius, -27310},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(converter::Convert(c.value, c.from, c.to), c.result) << c.value;
    }
}

TEST(Temperature, WritesTheDecimalsNeeded) {
    EXPECT_EQ(converter::FormatHundredths(3660), u"36.6");
    EXPECT_EQ(converter::FormatHundredths(-27315), u"\u2212273.15");
    EXPECT_EQ(converter::FormatHundredths(7), u"0.07");
    EXPECT_EQ(converter::FormatHundredths(-4000), u"\u221240");
    EXPECT_EQ(converter::FormatHundredths(0), u"0");
}
