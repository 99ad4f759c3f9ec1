#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace numerology {

// "Ваше магическое число - " followed by n and its interpretation, for n from 1 to 9; nothing otherwise.
std::optional<std::u16string> MagicNumberMessage(std::int32_t n);

}  // namespace numerology
