/*
 * Checks MagicNumber in three ways: against sums worked out by hand, against the error expected
 * for an empty year, and against a digital root computed by a different method for the whole range
 * of the pickers. The table picks out single rules, such as repeated reduction and unselected
 * positions, while the last test sweeps the combinations.
 */
#include "numerology/magic_number.h"

#include <gtest/gtest.h>

#include "testsupport/row_name.h"

#include <string>

#include "platform/runtime/exceptions.h"
#include "platform/runtime/text.h"

namespace numerology {
namespace {

struct Case {
    const char* name;
    // A position of -1 stands for no selection and adds 0 to the sum, since the number used is the
    // position plus 1.
    PickerPosition day;
    PickerPosition month;
    std::u16string year;
    std::int32_t expected;
};

class MagicNumberTable : public testing::TestWithParam<Case> {};

TEST_P(MagicNumberTable, Computes) {
    const Case& c = GetParam();
    EXPECT_EQ(MagicNumber(c.day, c.month, c.year), c.expected);
}

// Positions are zero-based: day 1 is position 0, January is position 0.
INSTANTIATE_TEST_SUITE_P(Dates, MagicNumberTable,
    testing::Values(
        Case{"first_of_january_1900", 0, 0, u"1900", 3},          // 1 + 1 + 10 = 12 -> 3
        Case{"thirty_first_of_december_1999", 30, 11, u"1999", 8},  // 4 + 3 + 28 = 35 -> 8
        Case{"two_reductions", 18, 10, u"1987", 1},                // 10 + 2 + 25 = 37 -> 10 -> 1
        Case{"day_term_not_reduced_alone", 28, 8, u"1999", 3},     // 11 + 9 + 28 = 48 -> 12 -> 3
        Case{"october_gives_one", 0, 9, u"2000", 4},               // 1 + 1 + 2
        Case{"no_day_no_month_2000", -1, -1, u"2000", 2},
        Case{"no_day_no_month_1900", -1, -1, u"1900", 1},          // 10 -> 1
        Case{"no_month", 8, -1, u"2050", 7},                       // 9 + 0 + 7
        Case{"nine_is_not_reduced_further", -1, -1, u"2007", 9},   // 0 + 0 + 9
        Case{"eighteen_gives_nine", 6, -1, u"2009", 9}),           // 7 + 0 + 11 = 18 -> 9
    RowName());

TEST(MagicNumber, ThousandsQuotientIsTakenWhole) {
    // 0 + 0 + 0 + 12 = 12 -> 3; reducing the quotient modulo 10 would give 2.
    EXPECT_EQ(MagicNumber(-1, -1, u"12000"), 3);
}

TEST(MagicNumber, NoYearRaisesConvertErrorWhateverTheDayAndMonth) {
    for (PickerPosition day : {-1, 0, 30}) {
        for (PickerPosition month : {-1, 0, 11}) {
            try {
                MagicNumber(day, month, u"");
                // Reached only if the call returned without throwing.
                ADD_FAILURE() << "no exception for day " << day << ", month " << month;
            } catch (const platform::EConvertError& e) {
                // The message puts two quotes on each side of the text, so an empty year leaves
                // four in a row.
                EXPECT_EQ(e.Message(), u"'''' is not a valid integer value");
            }
        }
    }
}

// Gives 0 for 0, which is the term of an unselected day or month.
std::int32_t DigitSum(std::int32_t n) {
    std::int32_t sum = 0;
    for (; n > 0; n /= 10) sum += n % 10;
    return sum;
}

// For positive n the repeated digit sum is the digital root.
std::int32_t DigitalRoot(std::int32_t n) { return 1 + (n - 1) % 9; }

// Covers 151 years, 32 day positions and 13 month positions, 62816 combinations, with -1 included
// for both pickers.
TEST(MagicNumber, EveryDateThePickersAllowAgreesWithTheDigitalRoot) {
    for (std::int32_t year = 1900; year <= 2050; ++year) {
        const std::u16string yearText = platform::ToUtf16(std::to_string(year));
        for (PickerPosition day = -1; day <= 30; ++day) {
            for (PickerPosition month = -1; month <= 11; ++month) {
                // For day 30, month 11 and 1999 the sums are 4 + 3 + 28 = 35, and 1 + 34 % 9 = 8.
                // The year's digits add up to at least 2, so the argument is positive even with
                // nothing selected, as DigitalRoot needs.
                const std::int32_t expected = DigitalRoot(DigitSum(day + 1) + DigitSum(month + 1) + DigitSum(year));
                const std::int32_t actual = MagicNumber(day, month, yearText);
                ASSERT_EQ(actual, expected) << "day " << day << ", month " << month << ", year " << year;
                ASSERT_GE(actual, 1);
                ASSERT_LE(actual, 9);
            }
        }
    }
}

}  // namespace
}  // namespace numerology
