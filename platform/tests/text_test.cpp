/*
 * Checks the conversions between UTF-8 and UTF-16, on well-formed text and on malformed input.
 */
#include "platform/runtime/text.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Text, RoundTripsCyrillicAndAstralCharacters) {
    const std::u16string text = u"Магическое число ё \U0001F600 X";
    EXPECT_EQ(ToUtf16(ToUtf8(text)), text);
    EXPECT_EQ(ToUtf8(u"ё"), "\xD1\x91");
}

TEST(Text, MalformedInputBecomesReplacementCharacters) {
    EXPECT_EQ(ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
    // The literal is split because a hex escape takes in every hex digit after it, and b is one.
    EXPECT_EQ(ToUtf16("a\xFF" "b"), u"a\uFFFDb");
    EXPECT_EQ(ToUtf16("\xD1"), u"\uFFFD");            // cut short
    EXPECT_EQ(ToUtf16("\xC0\xAF"), u"\uFFFD");  // overlong "/"
}

}  // namespace
}  // namespace platform
