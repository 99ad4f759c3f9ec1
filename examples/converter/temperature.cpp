#include "examples/converter/temperature.h"

namespace converter {

namespace {

// Beyond this a temperature is no longer one a person types, and the arithmetic below stays far from
// overflowing.
constexpr long long kLargest = 1'000'000'000'000LL;

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\u00a0'; }

// Kelvin in hundredths, times 9 (so that Fahrenheit's fifths stay whole): every scale is a line of it.
long long NinthsOfKelvin(long long hundredths, Scale scale) {
    switch (scale) {
    case Scale::Celsius:
        return (hundredths + 27315) * 9;
    case Scale::Fahrenheit:
        return (hundredths - 3200) * 5 + 27315 * 9;
    case Scale::Kelvin:
        break;
    }
    return hundredths * 9;
}

// `numerator / denominator` rounded half away from zero.
long long RoundedQuotient(long long numerator, long long denominator) {
    const long long half = denominator / 2;
    return numerator >= 0 ? (numerator + half) / denominator : -((-numerator + half) / denominator);
}

}  // namespace

std::optional<long long> ParseHundredths(std::u16string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == u'-' || text.front() == u'\u2212')) {
        negative = true;
        text.remove_prefix(1);
    } else if (!text.empty() && text.front() == u'+') {
        text.remove_prefix(1);
    }
    long long whole = 0;
    std::size_t digits = 0;
    std::size_t at = 0;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at, ++digits) {
        whole = whole * 10 + (text[at] - u'0');
        if (whole > kLargest) return std::nullopt;
    }
    long long fraction = 0;
    std::size_t decimals = 0;
    if (at < text.size() && (text[at] == u'.' || text[at] == u',')) {
        for (++at; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at, ++decimals) {
            if (decimals == 2) return std::nullopt;
            fraction = fraction * 10 + (text[at] - u'0');
        }
    }
    if (at != text.size() || digits + decimals == 0) return std::nullopt;
    if (decimals == 1) fraction *= 10;
    const long long value = whole * 100 + fraction;
    return negative ? -value : value;
}

std::optional<long long> Convert(long long hundredths, Scale from, Scale to) {
    const long long kelvin = NinthsOfKelvin(hundredths, from);
    if (kelvin < 0) return std::nullopt;
    switch (to) {
    case Scale::Celsius:
        return RoundedQuotient(kelvin, 9) - 27315;
    case Scale::Fahrenheit:
        return RoundedQuotient(kelvin - 27315 * 9, 5) + 3200;
    case Scale::Kelvin:
        break;
    }
    return RoundedQuotient(kelvin, 9);
}

std::u16string FormatHundredths(long long hundredths) {
    std::u16string text;
    const bool negative = hundredths < 0;
    unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(hundredths)
                                            : static_cast<unsigned long long>(hundredths);
    unsigned long long fraction = magnitude % 100;
    for (unsigned long long whole = magnitude / 100;; whole /= 10) {
        text.insert(text.begin(), static_cast<char16_t>(u'0' + whole % 10));
        if (whole < 10) break;
    }
    if (fraction != 0) {
        text += u'.';
        text += static_cast<char16_t>(u'0' + fraction / 10);
        if (fraction % 10 != 0) text += static_cast<char16_t>(u'0' + fraction % 10);
    }
    if (negative) text.insert(text.begin(), u'\u2212');
    return text;
}

}  // namespace converter
