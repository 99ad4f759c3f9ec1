#include "platform/forms/rules/title.h"

#include "platform/forms/rules/completion.h"

namespace platform {

std::u16string TitleFromExecutablePath(std::u16string_view path, std::u16string_view separators) {
    const std::size_t lastSeparator = path.find_last_of(separators);
    std::u16string_view name = lastSeparator == std::u16string_view::npos ? path : path.substr(lastSeparator + 1);
    name = name.substr(0, name.find(u'.'));
    std::u16string title(name);
    for (std::size_t i = 1; i < title.size(); ++i) title[i] = FoldCase(title[i]);
    return title;
}

}  // namespace platform
