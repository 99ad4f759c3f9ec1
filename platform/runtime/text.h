#pragma once

#include <string>
#include <string_view>

namespace platform {

// The program's strings are UTF-16; the C++ library and the toolkits around it speak UTF-8.
// Malformed input never throws: each bad sequence becomes U+FFFD.
std::string ToUtf8(std::u16string_view text);
std::u16string ToUtf16(std::string_view text);

}  // namespace platform
