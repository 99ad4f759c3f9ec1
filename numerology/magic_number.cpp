#include "numerology/magic_number.h"

#include "platform/runtime/convert.h"

namespace numerology {
namespace {

// Days and months are at most two digits: the tens and the units, not reduced further here.
std::int32_t SmallTerm(PickerPosition position) {
    const std::int32_t value = position + 1;
    return value > 9 ? value / 10 + value % 10 : value;
}

}  // namespace

std::int32_t MagicNumber(PickerPosition dayPosition, PickerPosition monthPosition, std::u16string_view yearText) {
    const std::int32_t dayTerm = SmallTerm(dayPosition);
    const std::int32_t monthTerm = SmallTerm(monthPosition);
    const std::int32_t year = platform::StrToInt(yearText);
    // The thousands quotient is taken whole, not modulo 10.
    const std::int32_t yearTerm = year % 10 + (year / 10) % 10 + (year / 100) % 10 + year / 1000;

    std::int32_t sum = dayTerm + monthTerm + yearTerm;
    while (sum > 9) sum = sum / 10 + sum % 10;
    return sum;
}

}  // namespace numerology
