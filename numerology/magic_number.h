#pragma once

#include <cstdint>
#include <string_view>

namespace numerology {

// Zero-based position of the selected item in a picker's list, -1 when nothing is selected.
using PickerPosition = std::int32_t;

// The repeated digit sum of a birth date. Day and month come as list positions
// (position p is day or month p + 1), the year as its item's text.
// Throws platform::EConvertError when the year text is not an integer (no year selected).
std::int32_t MagicNumber(PickerPosition dayPosition, PickerPosition monthPosition, std::u16string_view yearText);

}  // namespace numerology
