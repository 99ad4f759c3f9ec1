/*
 * Cuts a title out of a path using views: "/opt/MYAPP.v2.exe" with separator "/" gives "Myapp".
 */
#include "platform/forms/rules/title.h"

namespace platform {

std::u16string TitleFromExecutablePath(std::u16string_view path, std::u16string_view separators,
                                       LowerCaseFunction lowerCase) {
    const std::size_t lastSeparator = path.find_last_of(separators);
    std::u16string_view name = lastSeparator == std::u16string_view::npos ? path : path.substr(lastSeparator + 1);
    name = name.substr(0, name.find(u'.'));
    // Reached when the path ends in a separator or the file name starts with a full stop.
    if (name.empty()) return {};
    const bool pair = name.size() > 1 && name[0] >= 0xD800 && name[0] <= 0xDBFF && name[1] >= 0xDC00 && name[1] <= 0xDFFF;
    const std::size_t first = pair ? 2 : 1;
    return std::u16string(name.substr(0, first)) + lowerCase(name.substr(first));
}

}  // namespace platform
