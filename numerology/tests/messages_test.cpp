/*
 * Pins down the messages for 1 to 9 from several sides: their layout and length, their exact text,
 * their last character and the characters they may contain. It also checks that numbers outside
 * that range give no message. The layout is a lead-in, one digit, then the interpretation, which
 * itself begins with a full stop and a space.
 */
#include "numerology/messages.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/text.h"

namespace numerology {
namespace {

// 24 UTF-16 units including the final space, so the digit stands at index 24 and the
// interpretation starts at 25.
constexpr std::u16string_view kLeadIn = u"Ваше магическое число - ";

// Interpretation lengths in UTF-16 units, digits 1 to 9.
constexpr std::size_t kTextLengths[] = {118, 163, 185, 175, 216, 148, 210, 251, 249};

TEST(MagicNumberMessage, EachDigitHasLeadInDigitAndItsTextOfTheRightLength) {
    for (std::int32_t n = 1; n <= 9; ++n) {
        // Adds the current n to each failure message inside the loop.
        SCOPED_TRACE(n);
        const auto message = MagicNumberMessage(n);
        // Must be an ASSERT: it leaves the test when there is no message, before the lines below
        // dereference it.
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(message->substr(0, 24), kLeadIn);
        EXPECT_EQ((*message)[24], static_cast<char16_t>(u'0' + n));
        EXPECT_EQ(message->substr(25, 2), u". ");
        // The lengths in the table count the leading full stop and space. For 8 that is 24 + 1 +
        // 251 = 276, the figure checked again after the loop.
        EXPECT_EQ(message->size(), kLeadIn.size() + 1 + kTextLengths[n - 1]);
    }
    // Guards the literal 24 and 25 used as offsets above: if the lead-in changes length, this
    // shows that they must change too.
    EXPECT_EQ(kLeadIn.size(), 24u);
    EXPECT_EQ(MagicNumberMessage(8)->size(), 276u);
}

// The nine interpretation texts, character for character: a typo that keeps the length fails here.
TEST(MagicNumberMessage, EveryTextExactly) {
    // Holds the text from its full stop onwards; the lead-in and digit are put in front when
    // comparing.
    struct Row {
        std::int32_t n;
        std::u16string_view text;
    };
    const Row rows[] = {
        {1,
         u". Число цели, которое проявляется в форме агрессивности и амбиции - всего, что "
         u"начинается с \"А\", первой буквы алфавита"},
        {2,
         u". Число антитеза с такими крайностями, как день и ночь. Оно стоит за равновесие и "
         u"контраст, и поддерживает устойчивость, смешивая позитивные и негативные качества."},
        {3,
         u". Означает неустойчивость, символизируется треугольником, который представляет прошлое, "
         u"настоящее и будущее. Оно объединяет талант и веселость и символизирует собой "
         u"приспосабливаемость."},
        {4,
         u". Означает устойчивость и прочность, представлена квадратом - сторонами космоса, "
         u"временами года и элементами стихий (огонь, земля, вода и воздух). Это самое примитивное "
         u"число."},
        {5,
         u". Символизирует риск, достигая своего окончательного результата через путешествие и "
         u"опыт. Отсутствие в нем стабильности, может привести к неуверенности, но, с другой "
         u"стороны, это число является и самым предсказуемым."},
        {6,
         u". Символ надёжности. Это идеальное число, которое делится как на четное число (2), так "
         u"и на нечетное (3), таким образом, объединяя элементы каждого."},
        {7,
         u". Символизирует тайну, изучения и знания. Как путь исследования неизведанного и "
         u"невидимого (семь планет, семь дней, семь нот гаммы). Семь объединяет целостность 1 с "
         u"идеальною 6 и образует собственную симметрию."},
        {8,
         u". Число материального успеха, означает надежность, доведённую до совершенства, "
         u"представлено двойным квадратом. Разделённое пополам, оно имеет равные части (4 и 4). "
         u"Если его ещё разделить - части будут тоже равными, показывая четырёхкратное равновесие."},
        {9,
         u". Число всеобщего успеха, самое большое из всех элементарных чисел. Оно объединяет "
         u"черты целой группы, чтоделает его контролирующим фактором, если оно развито в полной "
         u"степени. Как трехкратное числу 3, девятка превращает неустойчивость в стремление."},
    };
    for (const Row& row : rows) {
        // Both sides are converted to UTF-8, so a mismatch is printed as readable text rather than
        // as code units.
        EXPECT_EQ(platform::ToUtf8(*MagicNumberMessage(row.n)),
                  platform::ToUtf8(std::u16string(kLeadIn) + static_cast<char16_t>(u'0' + row.n) + std::u16string(row.text)))
            << row.n;
    }
}

TEST(MagicNumberMessage, OnlyTextOneLacksTheFinalFullStop) {
    for (std::int32_t n = 1; n <= 9; ++n) {
        // Compares two truth values, so it fails both when a text loses its full stop and when
        // text 1 gains one.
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
            // Latin letters are left out on purpose: one typed in place of a Cyrillic letter of
            // the same shape looks right on screen but fails here.
            const bool ascii = c >= 0x20 && c < 0x7F && !(c >= u'A' && c <= u'Z') && !(c >= u'a' && c <= u'z');
            EXPECT_TRUE(cyrillic || ascii) << "digit " << n << " has U+" << std::hex << static_cast<int>(c);
        }
        // Also an equality of truth values: the letter must be present in 6 and 8 and absent from
        // the others.
        EXPECT_EQ(message.find(u'ё') != std::u16string::npos, n == 6 || n == 8) << n;
    }
    // The escape names the Cyrillic capital by its code, so it can't be confused with the Latin A
    // in the source.
    EXPECT_NE(MagicNumberMessage(1)->find(u"\"\u0410\""), std::u16string::npos);
}

TEST(MagicNumberMessage, NothingOutsideOneToNine) {
    // 0 and 10 are the nearest values outside the range. The two extremes would expose a lookup
    // that does arithmetic on n before checking it, since INT32_MIN - 1 overflows.
    for (std::int32_t n : {0, 10, -1, -9, INT32_MIN, INT32_MAX}) {
        EXPECT_FALSE(MagicNumberMessage(n).has_value()) << n;
    }
}

}  // namespace
}  // namespace numerology
