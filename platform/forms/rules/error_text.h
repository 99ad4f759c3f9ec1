#pragma once

#include <string>
#include <string_view>

namespace platform {

// The text the error report shows for an exception's message: a full stop is appended
// unless the message is empty or already ends in a character at or below "." in code order.
std::u16string ErrorReportText(std::u16string_view message);

}  // namespace platform
