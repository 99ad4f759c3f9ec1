/*
 * Parses decimal text strictly: it accumulates the magnitude in 64 bits and applies the sign last,
 * and every rejection goes through one lambda that throws with the input quoted.
 */
#include "platform/runtime/convert.h"

#include <limits>
#include <string>

#include "platform/runtime/exceptions.h"

namespace platform {

std::int32_t StrToInt(std::u16string_view text) {
    auto fail = [text]() -> std::int32_t {
        throw EConvertError(u"''" + std::u16string(text) + u"'' is not a valid integer value");
    };

    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == u'-';
    if (!text.empty() && (text[0] == u'-' || text[0] == u'+')) ++i;
    if (i == text.size()) return fail();

    // INT32_MIN has one more unit of magnitude than INT32_MAX.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < u'0' || c > u'9') return fail();
        magnitude = magnitude * 10 + (c - u'0');
        // Checked after each digit, so magnitude is at most 2147483648 before the next
        // multiplication and a long run of digits fails before the 64-bit value can overflow.
        if (magnitude > kLimit) return fail();
    }
    // Only a minus sign makes 2147483648 representable.
    if (!negative && magnitude == kLimit) return fail();
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace platform
