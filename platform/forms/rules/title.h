#pragma once

#include <string>
#include <string_view>

namespace platform {

// The application's title from its executable's path: the file name after the last separator,
// cut at its first full stop, every character after the first in lower case.
std::u16string TitleFromExecutablePath(std::u16string_view path, std::u16string_view separators);

}  // namespace platform
