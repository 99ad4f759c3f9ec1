/*
 * Ends a message with a full stop: "Failed" becomes "Failed.", while "Failed!" stays.
 */
#include "platform/forms/rules/error_text.h"

namespace platform {

std::u16string ErrorReportText(std::u16string_view message) {
    std::u16string text(message);
    if (!text.empty() && text.back() > u'.') text += u'.';
    return text;
}

}  // namespace platform
