#pragma once

#include <string>
#include <string_view>

namespace platform {

using LowerCaseFunction = std::u16string (*)(std::u16string_view);

// The application's title from its executable's path: the file name after the last separator,
// cut at its first full stop, every character after the first in lower case by `lowerCase`.
// A first character outside the Basic Multilingual Plane (a surrogate pair) stays whole.
std::u16string TitleFromExecutablePath(std::u16string_view path, std::u16string_view separators,
                                       LowerCaseFunction lowerCase);

}  // namespace platform
