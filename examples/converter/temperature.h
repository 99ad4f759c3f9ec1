#pragma once

#include <optional>
#include <string>
#include <string_view>

// Temperatures between the three scales, kept in hundredths of a degree: what the window shows is exact
// to two decimals, and no locale decides the decimal mark.
namespace converter {

enum class Scale { Celsius, Fahrenheit, Kelvin };

// A decimal number as a person types it: an optional sign ("-", or the minus sign), digits, and at most
// two decimals after "." or ","; spaces around it are ignored. In hundredths; none when it is not one.
std::optional<long long> ParseHundredths(std::u16string_view text);

// The temperature in hundredths of a degree of `from` in hundredths of a degree of `to`, rounded half away
// from zero; none when it lies below absolute zero.
std::optional<long long> Convert(long long hundredths, Scale from, Scale to);

// "36.6", "-40", "97.88": hundredths with the decimals a person would write.
std::u16string FormatHundredths(long long hundredths);

}  // namespace converter
