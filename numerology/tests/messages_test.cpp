#include "numerology/messages.h"

#include <gtest/gtest.h>

#include <string>

namespace numerology {
namespace {

constexpr std::u16string_view kLeadIn = u"Ваше магическое число - ";

// Interpretation lengths in UTF-16 units, digits 1 to 9.
constexpr std::size_t kTextLengths[] = {118, 163, 185, 175, 216, 148, 210, 251, 249};

TEST(MagicNumberMessage, EachDigitHasLeadInDigitAndItsTextOfTheRightLength) {
    for (std::int32_t n = 1; n <= 9; ++n) {
        SCOPED_TRACE(n);
        const auto message = MagicNumberMessage(n);
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(message->substr(0, 24), kLeadIn);
        EXPECT_EQ((*message)[24], static_cast<char16_t>(u'0' + n));
        EXPECT_EQ(message->substr(25, 2), u". ");
        EXPECT_EQ(message->size(), kLeadIn.size() + 1 + kTextLengths[n - 1]);
    }
    EXPECT_EQ(kLeadIn.size(), 24u);
    EXPECT_EQ(MagicNumberMessage(8)->size(), 276u);
}

TEST(MagicNumberMessage, ExactTexts) {
    EXPECT_EQ(*MagicNumberMessage(1),
              u"Ваше магическое число - 1. Число цели, которое проявляется в форме агрессивности и амбиции - "
              u"всего, что начинается с \"А\", первой буквы алфавита");
    EXPECT_EQ(*MagicNumberMessage(6),
              u"Ваше магическое число - 6. Символ надёжности. Это идеальное число, которое делится как на четное "
              u"число (2), так и на нечетное (3), таким образом, объединяя элементы каждого.");
}

TEST(MagicNumberMessage, OnlyTextOneLacksTheFinalFullStop) {
    for (std::int32_t n = 1; n <= 9; ++n) {
        EXPECT_EQ(MagicNumberMessage(n)->back() == u'.', n != 1) << n;
    }
}

TEST(MagicNumberMessage, CharacterRepertoire) {
    // Cyrillic, spaces, digits and ASCII punctuation only; "ё" appears in texts 6 and 8 alone,
    // and the "А" of text 1 is the Cyrillic capital between straight quotes.
    for (std::int32_t n = 1; n <= 9; ++n) {
        const std::u16string message = *MagicNumberMessage(n);
        for (char16_t c : message) {
            const bool cyrillic = c >= 0x0400 && c <= 0x04FF;
            const bool ascii = c >= 0x20 && c < 0x7F && !(c >= u'A' && c <= u'Z') && !(c >= u'a' && c <= u'z');
            EXPECT_TRUE(cyrillic || ascii) << "digit " << n << " has U+" << std::hex << static_cast<int>(c);
        }
        EXPECT_EQ(message.find(u'ё') != std::u16string::npos, n == 6 || n == 8) << n;
    }
    EXPECT_NE(MagicNumberMessage(1)->find(u"\"\u0410\""), std::u16string::npos);
}

TEST(MagicNumberMessage, NothingOutsideOneToNine) {
    for (std::int32_t n : {0, 10, -1, -9, INT32_MIN, INT32_MAX}) {
        EXPECT_FALSE(MagicNumberMessage(n).has_value()) << n;
    }
}

}  // namespace
}  // namespace numerology
