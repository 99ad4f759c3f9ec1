#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

// Decimal text to a 32-bit signed integer: an optional sign followed by decimal digits,
// the whole text and nothing else. Anything else throws EConvertError
// with the message "''<text>'' is not a valid integer value".
std::int32_t StrToInt(std::u16string_view text);

}  // namespace platform
